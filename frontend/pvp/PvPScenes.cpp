#include "frontend/pvp/PvPScenes.h"

#include "battle/SceneNames.h"
#include "frontend/LoadingScreen.h"
#include "frontend/menus/MenuKit.h"
#include "frontend/pvp/BattleBackendGM.h"
#include "frontend/pvp/BattleBoard.h"
#include "frontend/pvp/BattlePvP.h"
#include "modes/online/UpgradeData.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/resources/Registry.h"
#include "services/BackendGM.h"
#include "services/CfBattleData.h"
#include "services/UpgradeConfig.h"

using platform::GameObject;

namespace {

// The board screen's own start: once logged in it reads the upgrade-config record for the unit
// growth table (which makes the kinds' levels known), the player's id and gold, and the
// player's own levels, as the army screen does before its Battle button is used.
class PvPBoardScreen : public platform::Component {
public:
    PvPBoardScreen() { UseSteps(platform::kStepUpdate); }
    bool loaded = false;

    void BattleButton() { OpenBattleBoard(); }
    void BackButton() { FrontEnd::LoadLevel(SCENE_NAME::PlayMenu); }

    std::string TypeName() const override { return "PvPBoardScreen"; }
    void VisitState(platform::FieldVisitor& v) override { v.Visit("loaded", loaded); }

protected:
    void Update() override {
        if (asked_) return;
        BackendGM* backend = BackendGM::instance();
        if (!backend || !backend->IsLogin()) return;
        asked_ = true;
        platform::Ref<PvPBoardScreen> self(this);
        backend->RunFunction(
            "LoadConfigUpgradeV2", platform::JsonValue::MakeObject(),
            [self](BackendGM&, const std::string& result) {
                PvPBoardScreen* screen = self.get();
                if (!screen) return;
                std::optional<platform::JsonValue> doc = platform::Json::Parse(result, "LoadConfigUpgradeV2");
                if (!doc || !doc->IsObject()) return;
                UpgradeData::ParseData(doc->Get(UpgradeData::cfUnitsData).AsString());
                CfBattleData::playerId = doc->Get("playerID").AsString();
                UpgradeConfig::Gold = doc->Get(UpConfig::Gold).AsInt(UpgradeConfig::Gold);
                const std::pair<const char*, UnitTypes::Type> levels[] = {
                    {UpConfig::Minion_Lv, UnitTypes::MINION},   {UpConfig::Zeduvuduri_Lv, UnitTypes::ZEDUVUDURI},
                    {UpConfig::Archer_Lv, UnitTypes::ARCHER},   {UpConfig::Vezuzida_Lv, UnitTypes::VEZUZIDA},
                    {UpConfig::VoraKel_Lv, UnitTypes::VORAKEL}, {UpConfig::Giant_Lv, UnitTypes::GIANT},
                    {UpConfig::Zeus_Lv, UnitTypes::ZEUS}};
                for (const auto& [member, kind] : levels)
                    if (const platform::JsonValue* level = doc->Find(member)) UpgradeData::SetPlayerLevel(kind, level->AsInt(1));
                screen->loaded = true;
            },
            [](BackendGM&, const platform::BackendError&) {
                platform::Log::Error("pvp", "the upgrade-config record could not be read");
            });
    }

private:
    bool asked_ = false;
};

}  // namespace

void BuildPvPBoardScene(platform::Scene&) {
    FrontEnd::EnsurePersistentObjects();
    menukit::Camera();
    platform::Transform* canvas = menukit::MenuCanvas();
    auto* screen = GameObject::Create("PvPBoardScreen")->AddComponent<PvPBoardScreen>();
    menukit::TermLabel("Title", canvas, {0, 260}, {1000, 100}, "Battle", 60);
    menukit::Bind(menukit::TermButton("BattleButton", canvas, {0, 40}, {300, 90}, "Battle"), screen,
                  &PvPBoardScreen::BattleButton);
    menukit::Bind(menukit::TermButton("BackButton", canvas, {-440, -280}, {300, 90}, "Back"), screen,
                  &PvPBoardScreen::BackButton);
    AddBattleBoard(*canvas);
}

void RegisterPvPComponents(platform::ComponentRegistry& registry) {
    registry.Register<PvPBoardScreen>("PvPBoardScreen");
    RegisterBattleBackendComponents(registry);
    RegisterBattleBoardComponents(registry);
    RegisterBattlePvPComponents(registry);
}
