#pragma once
// The league asset: a name and an icon per league (RANK_TYPE). Only the icon is read by code;
// every league has an entry. The asset is the template "Data/RankCollection", written by
// tools/gen_pvp_assets.py.
#include <string>
#include <string_view>

#include "core/EloSupport.h"
#include "core/SerializableDictionary.h"
#include "platform/object/Component.h"

namespace platform {
class ComponentRegistry;
class FieldVisitor;
}  // namespace platform

struct RankData {
    std::string name;
    std::string icon;  // sprite name
    void VisitFields(platform::FieldVisitor& v);
};

class RankDictionary : public EngineSerializedDictionary<RANK_TYPE, RankData> {};

class RankCollection : public platform::Component {
public:
    static constexpr std::string_view kTemplatePath = "Data/RankCollection";

    RankDictionary ranks;

    // The league's icon; empty, logged, for a league the asset lacks (a configuration error).
    const std::string& GetIcon(RANK_TYPE rank) const;

    // The league asset at `path`, read once per path; an empty table (logged) when the template
    // is missing or holds no RankCollection.
    static const RankCollection& Load(std::string_view path = kTemplatePath);
    static void ResetForTests();

    std::string TypeName() const override { return "RankCollection"; }
    void VisitFields(platform::FieldVisitor& v) override;
};

void RegisterRankCollectionComponents(platform::ComponentRegistry& registry);
