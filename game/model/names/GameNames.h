#pragma once

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

#include <array>
#include <span>
#include <string_view>

/// The game's vocabularies: each table is the ordered list of the words that data files and server
/// messages use, the position of a word being its value. Lookups compare exactly (case and blanks
/// count). Also the file names, folders, mark-ups and view constants the game shares.
namespace GameNames {

using NameTable = std::span<const char* const>;

/// The value of `name` in `table`; -1 when it is not there.
[[nodiscard]] int Find(NameTable table, std::string_view name);
/// The name of `value` in `table`; "" for a value outside it.
[[nodiscard]] const char* NameOf(NameTable table, int value);

/// Unit skills, skill requirements, skill presets and "skill_" keys follow this order.
inline constexpr std::array<const char*, 12> kSkills = {
    "melee", "pistol", "shotgun", "submachinegun", "assaultrifle", "sniperrifle",
    "grenade", "rocketlauncher", "heavygun", "energy", "trap", "medikit"};
/// The first ten coincide with skills 0 to 9; "mine" has no skill of its own.
inline constexpr std::array<const char*, 11> kWeaponTypes = {
    "melee", "pistol", "shotgun", "submachinegun", "assaultrifle", "sniperrifle",
    "grenade", "rocketlauncher", "heavygun", "energy", "mine"};
inline constexpr std::array<const char*, 17> kStats = {
    "maxstuffweight", "maxstuffcount", "hp", "hpregeneration", "apcommon", "apmove",
    "viewradius", "viewpower", "accuracy", "critical_chance", "critical_power",
    "resistance_damage", "resistance_critical", "resistance_critical_power",
    "resistance_poison", "resistance_shock", "resistance_blind"};
inline constexpr std::array<const char*, 6> kDamageKinds = {
    "damagenormal", "damagecriticalchance", "damagecriticalpower",
    "damageshock", "damageblind", "damagepoison"};
inline constexpr std::array<const char*, 7> kAbilityTypes = {
    "initiative", "extraexp", "storagesize", "silent5", "silent15", "silent60", "removesilent"};
/// Built-in upgrade slots of a weapon.
inline constexpr std::array<const char*, 5> kUpgradeKinds = {
    "silencer", "optic", "grenadelauncher", "sword", "laser"};
inline constexpr std::array<const char*, 10> kStuffKinds = {
    "armor", "weapon", "medikit", "trap", "supply", "optic", "implantant", "upgrade",
    "weaponupgrade_silencer", "weaponupgrade_laser"};
/// Item modifications; code 0 (the empty name) means none.
inline constexpr std::array<const char*, 43> kModifications = {
    "", "durable", "ageless", "accurate", "sureshot", "dangerous", "deadly", "lightened",
    "weightless", "cleaving", "critical", "stacked", "sinister", "blessed", "holy", "sacred",
    "godly", "personal", "flashing", "stunning", "accessible", "forgiving", "casual",
    "legendary", "dazzling", "stoned", "poisoned", "noxious", "hardened", "solid", "stoneskin",
    "eagle", "sunset", "sunrise", "snake", "spider", "scorpion", "unrestrained", "free",
    "unstoppable", "lucky", "ironwill", "fated"};
inline constexpr std::array<const char*, 13> kAppearanceSlots = {
    "body", "face", "eyes", "eyeglasses", "clips", "gloves", "hair", "undershirt", "hat",
    "shoes", "pants", "jacket", "back"};
inline constexpr std::array<const char*, 6> kGroundKinds = {
    "terrain", "inhouse", "road", "roadside", "wall", "container"};
inline constexpr std::array<const char*, 7> kWallSegments = {
    "wallleft", "wallright", "cornerleft", "cornerright", "cornertop", "cornerbottom",
    "cornercenter"};
inline constexpr std::array<const char*, 14> kRoadTiles = {
    "way_u", "way_d", "way_l", "way_r", "way_h", "way_v", "way_ul", "way_ur", "way_dl",
    "way_dr", "way_ulr", "way_dlr", "way_udl", "way_udr"};
/// The stats of a skill preset's actions.
inline constexpr std::array<const char*, 8> kSkillActionStats = {
    "accuracy", "dispersion", "damagepercent", "distance_min", "distance_max",
    "critical_chance", "critical_power", "power"};
inline constexpr std::array<const char*, 3> kShopTabs = {"stuff", "face", "ability"};
/// Marks of offered items.
inline constexpr std::array<const char*, 3> kShopItemMarks = {"normal", "new", "discount"};
/// The names under which the game's screens are registered with the screen manager.
inline constexpr std::array<const char*, 17> kScreenNames = {
    "PopupScreen", "LocationScreen", "MakeTeamScreen", "PlayerInfoScreen", "GameScreen",
    "PreGameScreen", "ChangeStuffScreen", "UnitInventoryScreen", "UnitStorageScreen",
    "TradeScreen", "UnitPercScreen", "ShopScreen", "CheckOutScreen", "MapScreen",
    "SelectTeamScreen", "OptionsScreen", "CreditsScreen"};
/// Icons of the battle's action point display.
inline constexpr std::array<const char*, 5> kActionPointMarkups = {
    "#{ap_common}", "#{ap_common_h}", "#{ap_move}", "#{ap_move_h}", "#{ap_void}"};
inline constexpr std::array<const char*, 12> kBattleCursorNodes = {
    "/object/cursor/move.xml", "/object/cursor/opencontainer.xml",
    "/object/cursor/openinventory.xml", "/object/cursor/opendoor.xml",
    "/object/cursor/pick.xml", "/object/cursor/target.xml",
    "/object/cursor/targetdisabled.xml", "/object/cursor/targetfrendly.xml",
    "/object/cursor/arrowdisabled.xml", "/object/cursor/arrowdrag.xml",
    "/object/cursor/handdisabled.xml", "/object/cursor/disabled.xml"};
/// Pictures of the equipment slots: 0 armour, 1 and 2 weapons.
inline constexpr std::array<const char*, 3> kEquipmentSlotPictures = {
    "/object/slotstuff-armor.xml", "/object/slotstuff-weapon1.xml", "/object/slotstuff-weapon2.xml"};
/// 0 the menu music, 1 the game music.
inline constexpr std::array<const char*, 2> kMusicPlayLists = {
    "/sound/menumusic.xml", "/sound/gamemusic.xml"};

inline constexpr const char* kPrototypeFolder = "data/prototype";
inline constexpr const char* kFaceElementFolder = "data/prototype/faceelement";
inline constexpr const char* kPackedNodeFolder = "data/object/packed";
inline constexpr const char* kUnitLayerOrderFile = "data/preset/unitlayerorder.xml";
inline constexpr const char* kMaleUnitNamesFile = "data/preset/male-unitname.xml";
inline constexpr const char* kFemaleUnitNamesFile = "data/preset/female-unitname.xml";
inline constexpr const char* kSkillActionFile = "data/preset/skillactions.xml";
inline constexpr const char* kLocationsFile = "data/preset/locations.xml";
inline constexpr const char* kClanFile = "data/preset/clanrepository.xml";
/// Declared server-side files; no client code reads them.
inline constexpr const char* kDefaultStuffFile = "data/preset/-default-stuff.xml";
inline constexpr const char* kShopAssortmentFile = "data/preset/-shopassortment.xml";
inline constexpr const char* kGameGiftFile = "data/preset/-gamegift.xml";
/// The characters allowed in names the player types (units, teams, game titles).
inline constexpr const char* kNameCharacters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-";
/// The map object name of items dropped on the ground.
inline constexpr const char* kTemporaryContainerName = "bag";
/// The launcher, started again by the client ("tarvik.exe" on the original system).
inline constexpr const char* kLauncherFile = "tarvik";
inline constexpr const char* kUpgradeIconNode = "/object/status/upgrade_icon.xml";
inline constexpr const char* kDefaultGroundNode = "/object/levelgen/ground-concrete.xml";
inline constexpr const char* kEnemyStatusNode = "/object/status/enemystatus.xml";
/// Four-colour mark-ups of the shop and checkout screens: yellow to white, red to white.
inline constexpr const char* kHighlightYellow = "#{!0xFFFFFF00!0xFFFFFF00!0xFFFFFFFF!0xFFFFFFFF}";
inline constexpr const char* kHighlightRed = "#{!0xFFFF3333!0xFFFF3333!0xFFFFFFFF!0xFFFFFFFF}";
/// Positive and negative values in stat listings.
inline constexpr const char* kGoodColor = "#{!0xFF22FF22}";
inline constexpr const char* kBadColor = "#{!0xFFFF2200}";
/// Colour mark-ups of player names.
inline constexpr std::array<const char*, 3> kNameColors = {
    "#{!0xFFDDDDFF}", "#{!0xFFFFDDDD}", "#{!0xFFFFFF00}"};

/// The map view's rectangle in screen coordinates: (-400, -300) to (400, 300).
inline constexpr float kViewLeft = -400.0f;
inline constexpr float kViewTop = -300.0f;
inline constexpr float kViewWidth = 800.0f;
inline constexpr float kViewHeight = 600.0f;
/// Half the diagonal of a 60 x 30 tile: sqrt(60 * 60 + 30 * 30) * 0.5.
[[nodiscard]] float HalfTileDiagonal();
/// Cells across the view: trunc(800 * sqrt(2) / 60) + 1 and trunc(600 * sqrt(2) / 30) + 1.
inline constexpr int kViewCellsX = 19;
inline constexpr int kViewCellsY = 29;
inline constexpr Vector2 kZeroVector2{0.0f, 0.0f};
inline constexpr Vector3 kZeroVector3{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 kStatusOffset{-300.0f, -200.0f, -1.0f};

} // namespace GameNames
