// The game's enumerations. Values are fixed: they are stored by name (comma lists) or by
// number, so members are never renumbered or renamed.
//
// EnumName(e) gives a member's name; ParseEnum<E>(name, &out) reads one back.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace game {

// Start is 0, so a value-initialised state is Start.
enum class GmaeState { Start = 0, Over = 1, Pause = 2 };

// Bit values.
enum class SpecialEffectType : int {
  // Each member but None has its own bit, so effects can be combined: Strength | Speed is 9. That
  // is no member, so EnumName writes "9", and ParseEnum turns "9" back into the same combination.
  None = 0, Strength = 1, Reach = 2, DoubleOres = 4, Speed = 8, Magnet = 16, Money = 32, Random = 64, MoveSpeed = 128
};

// Enemy doubles as the empty slot in the equipped skill list (DataManager::InitData), where it
// goes with level 0.
enum class SkillTag { Enemy = 0, QLYJ = 1, LTGM = 2, JS = 3, WD = 4, SYJB = 5, JSKG = 6, TJSB = 7, FWGJ = 8 };

// Values 1 to 8 carry the same names and numbers as SkillTag, so keep the two in step. Value 0
// differs: All here, Enemy there.
enum class SkillTask {
  All = 0, QLYJ = 1, LTGM = 2, JS = 3, WD = 4, SYJB = 5, JSKG = 6, TJSB = 7, FWGJ = 8,
  // Strength, Speed, Magnet and Money also exist in SpecialEffectType with other numbers (Strength
  // is 10 here, 1 there), so a cast between the two picks the wrong member.
  Barel = 9, Strength = 10, Speed = 11, Magnet = 12, Money = 13
};

enum class TaskType {
  UpMiningPick = 0, UpWeapon = 1, UpHelper = 2, MiniPick = 3, LockPiece = 4,
  UseSkill = 5, OpenBox = 6, DesEnemy = 7, Level = 8, BridgeOre = 9
};

enum class PackageType { Skill = 0, Rarity = 1, Ordinary = 2, Experience = 3 };
enum class AwardType { Ore = 0, Skin = 1, All = 2 };
// Starts at 1: a zero value is no member, and EnumName gives "0" for it. The numbers also differ
// from ElementType, where Helper is 2 and Weapon 3.
enum class SkinType { Player = 1, Enemy = 2, Helper = 3, MiningPick = 4, Weapon = 5 };
enum class ElementType { Empty = 0, Player = 1, Helper = 2, Weapon = 3, MiniPick = 4, Door = 5 };

enum class PopupTag {
  MaterialLockPop = 0, WinGoldFinger = 1, WinResult = 2, WinPickaxeScreen = 3,
  WinTaskInfo = 4, WinSkillPop = 5, WinSkinPop = 6, WinShowSkinPop = 7
};

// The spelling of each member is also its text form in the name table below, so correcting one
// would stop text written with the old name from being read.
enum class AudioTag { CollectOre = 0, Mine = 1, UpgradeTool = 2, BGM = 3, Explosion = 4, magent = 5, sepcial_box = 6 };
enum class EnemyType { DA = 0, ZHONG = 1, XIAO = 2 };
enum class WeaponType { Player = 0, Helper = 1, Enemy = 2 };

// --- names -----------------------------------------------------------------------

template <class E>
struct EnumTable;  // specialised below: static constexpr array of {value, name}

// N must equal the number of entries. Too many do not compile, but too few do: the spare places
// become {value 0, ""}, and ParseEnum would then accept empty text as value 0. The entries are
// variadic because the preprocessor splits them at the commas inside their braces.
#define ORE_ENUM_TABLE(E, N, ...)                                                  \
  template <>                                                                       \
  struct EnumTable<E> {                                                             \
    static constexpr std::array<std::pair<E, std::string_view>, N> entries{{__VA_ARGS__}}; \
  };

// A new member needs an entry here and a higher count; without them EnumName gives its number and
// ParseEnum does not know its name.
ORE_ENUM_TABLE(GmaeState, 3, {GmaeState::Start, "Start"}, {GmaeState::Over, "Over"}, {GmaeState::Pause, "Pause"})
ORE_ENUM_TABLE(SpecialEffectType, 9, {SpecialEffectType::None, "None"}, {SpecialEffectType::Strength, "Strength"},
               {SpecialEffectType::Reach, "Reach"}, {SpecialEffectType::DoubleOres, "DoubleOres"},
               {SpecialEffectType::Speed, "Speed"}, {SpecialEffectType::Magnet, "Magnet"},
               {SpecialEffectType::Money, "Money"}, {SpecialEffectType::Random, "Random"},
               {SpecialEffectType::MoveSpeed, "MoveSpeed"})
ORE_ENUM_TABLE(SkillTag, 9, {SkillTag::Enemy, "Enemy"}, {SkillTag::QLYJ, "QLYJ"}, {SkillTag::LTGM, "LTGM"},
               {SkillTag::JS, "JS"}, {SkillTag::WD, "WD"}, {SkillTag::SYJB, "SYJB"}, {SkillTag::JSKG, "JSKG"},
               {SkillTag::TJSB, "TJSB"}, {SkillTag::FWGJ, "FWGJ"})
ORE_ENUM_TABLE(SkillTask, 14, {SkillTask::All, "All"}, {SkillTask::QLYJ, "QLYJ"}, {SkillTask::LTGM, "LTGM"},
               {SkillTask::JS, "JS"}, {SkillTask::WD, "WD"}, {SkillTask::SYJB, "SYJB"}, {SkillTask::JSKG, "JSKG"},
               {SkillTask::TJSB, "TJSB"}, {SkillTask::FWGJ, "FWGJ"}, {SkillTask::Barel, "Barel"},
               {SkillTask::Strength, "Strength"}, {SkillTask::Speed, "Speed"}, {SkillTask::Magnet, "Magnet"},
               {SkillTask::Money, "Money"})
ORE_ENUM_TABLE(TaskType, 10, {TaskType::UpMiningPick, "UpMiningPick"}, {TaskType::UpWeapon, "UpWeapon"},
               {TaskType::UpHelper, "UpHelper"}, {TaskType::MiniPick, "MiniPick"}, {TaskType::LockPiece, "LockPiece"},
               {TaskType::UseSkill, "UseSkill"}, {TaskType::OpenBox, "OpenBox"}, {TaskType::DesEnemy, "DesEnemy"},
               {TaskType::Level, "Level"}, {TaskType::BridgeOre, "BridgeOre"})
ORE_ENUM_TABLE(PackageType, 4, {PackageType::Skill, "Skill"}, {PackageType::Rarity, "Rarity"},
               {PackageType::Ordinary, "Ordinary"}, {PackageType::Experience, "Experience"})
ORE_ENUM_TABLE(AwardType, 3, {AwardType::Ore, "Ore"}, {AwardType::Skin, "Skin"}, {AwardType::All, "All"})
ORE_ENUM_TABLE(SkinType, 5, {SkinType::Player, "Player"}, {SkinType::Enemy, "Enemy"}, {SkinType::Helper, "Helper"},
               {SkinType::MiningPick, "MiningPick"}, {SkinType::Weapon, "Weapon"})
ORE_ENUM_TABLE(ElementType, 6, {ElementType::Empty, "Empty"}, {ElementType::Player, "Player"},
               {ElementType::Helper, "Helper"}, {ElementType::Weapon, "Weapon"}, {ElementType::MiniPick, "MiniPick"},
               {ElementType::Door, "Door"})
ORE_ENUM_TABLE(PopupTag, 8, {PopupTag::MaterialLockPop, "MaterialLockPop"}, {PopupTag::WinGoldFinger, "WinGoldFinger"},
               {PopupTag::WinResult, "WinResult"}, {PopupTag::WinPickaxeScreen, "WinPickaxeScreen"},
               {PopupTag::WinTaskInfo, "WinTaskInfo"}, {PopupTag::WinSkillPop, "WinSkillPop"},
               {PopupTag::WinSkinPop, "WinSkinPop"}, {PopupTag::WinShowSkinPop, "WinShowSkinPop"})
ORE_ENUM_TABLE(AudioTag, 7, {AudioTag::CollectOre, "CollectOre"}, {AudioTag::Mine, "Mine"},
               {AudioTag::UpgradeTool, "UpgradeTool"}, {AudioTag::BGM, "BGM"}, {AudioTag::Explosion, "Explosion"},
               {AudioTag::magent, "magent"}, {AudioTag::sepcial_box, "sepcial_box"})
ORE_ENUM_TABLE(EnemyType, 3, {EnemyType::DA, "DA"}, {EnemyType::ZHONG, "ZHONG"}, {EnemyType::XIAO, "XIAO"})
ORE_ENUM_TABLE(WeaponType, 3, {WeaponType::Player, "Player"}, {WeaponType::Helper, "Helper"},
               {WeaponType::Enemy, "Enemy"})

#undef ORE_ENUM_TABLE

// The member's name; a value that is no member (bit combinations) gives its number.
template <class E>
std::string EnumName(E value) {
  for (auto& [v, name] : EnumTable<E>::entries)
    if (v == value) return std::string(name);
  return std::to_string(static_cast<int>(value));
}

// Reads a member by name (or by its number, as the platform's enum parser also accepts).
template <class E>
bool ParseEnum(std::string_view text, E* out) {
  // Names are tried first and must match exactly, including case.
  for (auto& [v, name] : EnumTable<E>::entries)
    if (name == text) {
      *out = v;
      return true;
    }
  // Text that is no name must be a decimal number with an optional minus. A misspelt "Sped" fails
  // at its first letter, and *out stays untouched on every false return.
  if (!text.empty()) {
    int n = 0;
    bool neg = text[0] == '-';
    size_t i = neg ? 1 : 0;
    // A lone "-" has no digits and would otherwise pass as 0.
    if (i == text.size()) return false;
    for (; i < text.size(); ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      // Builds the number digit by digit: "128" goes 1, 12, 128, which is MoveSpeed for
      // SpecialEffectType.
      n = n * 10 + (text[i] - '0');
    }
    *out = static_cast<E>(neg ? -n : n);
    // The number is not compared with the members, so that bit combinations can be read; a caller
    // that needs a real member must check it, as InitData does with the skill table.
    return true;
  }
  return false;
}

}  // namespace game
