// WinTaskInfo: the task window, opened by a press on the task box while the task is not
// done: the description, the progress, the reward icons, and a go-to button that shows
// where the task can be done.
#pragma once

#include <vector>

#include "engine/event.h"
#include "engine/object.h"
#include "game/ui/popup_controller.h"

namespace engine {
class Text;
}

namespace game {

struct TaskData;
struct ConsumeMaterial;
struct ConsumeSkin;
namespace widgets {
class ProgressBar;
class TemplateList;
}  // namespace widgets

class WinTaskInfo : public BasePop {
 public:
  // Fills the window from `taskData`: progress as the task box counts it, then the reward
  // icons (ore, or the skins when the reward has any).
  void InitView(const TaskData& taskData);
  // Closes the window, then the camera flies to the task's place.
  void TaskGo();
  void ClosePop();

  engine::WeakRef<engine::Text> des_lab, progress_txt;
  engine::WeakRef<widgets::ProgressBar> slider;
  engine::WeakRef<widgets::TemplateList> content;  // entries "img"
  std::vector<engine::Subscription> buttons;

 private:
  void InitOreList(const std::vector<ConsumeMaterial>& materials);
  void InitSinkList(const std::vector<ConsumeSkin>& skins);
};

engine::GameObject& BuildWinTaskInfo(engine::GameObject& layer);

}  // namespace game
