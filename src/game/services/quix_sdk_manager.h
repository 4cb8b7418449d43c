// QuixSDKManager: the facade over the native advertising and analytics services.
#pragma once

#include <string>

namespace game {

class QuixSDKManager {
 public:
  static QuixSDKManager* Instance();

  // Sends an analytics event with no data.
  void UmCustomeEvent(const std::string& eventId);
};

}  // namespace game
