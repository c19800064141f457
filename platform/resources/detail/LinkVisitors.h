#pragma once
// Field visitors that wrap the JSON reader and writer and take over the link fields: the
// reader notes every link it fills (to resolve once the whole copy exists), the writer stores
// each link as a path from the copied root and notes where it pointed.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/json/Json.h"
#include "platform/resources/ObjectLink.h"

namespace platform {

struct FoundLink {
    ObjectLinkBase* link;
    std::string field;    // the field name, "[]" for an element of a list of links
    std::size_t ordinal;  // position among all links of one copy, in visiting order
};

class LinkRecordingReader final : public ForwardingVisitor {
public:
    LinkRecordingReader(const JsonValue& fields, std::vector<std::string>* problems, std::vector<std::string>* visited,
                        std::vector<FoundLink>& links, std::size_t& ordinal)
        : ForwardingVisitor(reader_), reader_(fields, problems, visited), links_(links), ordinal_(ordinal) {}


    void Link(std::string_view name, ObjectLinkBase& link) override {
        reader_.Field(name, LinkPathText(link));
        links_.push_back(FoundLink{&link, name.empty() ? std::string("[]") : std::string(name), ordinal_++});
    }

private:
    JsonReader reader_;
    std::vector<FoundLink>& links_;
    std::size_t& ordinal_;
};

// Where each link of a copied subtree pointed, by link ordinal.
struct CopiedLink {
    enum class Kind { None, Inside, Outside };
    Kind kind = Kind::None;
    std::size_t index = 0;     // Inside: the target's position in the subtree, pre-order
    Ref<GameObject> outside;   // Outside: the target itself
};

class LinkRewritingWriter final : public ForwardingVisitor {
public:
    // `subtree` is the copied subtree in pre-order, its root first.
    LinkRewritingWriter(const std::vector<GameObject*>& subtree, std::vector<CopiedLink>& links)
        : ForwardingVisitor(writer_), subtree_(subtree), links_(links) {}


    void Link(std::string_view name, ObjectLinkBase& link) override;

    JsonValue TakeResult() { return writer_.TakeResult(); }

private:
    JsonWriter writer_;
    const std::vector<GameObject*>& subtree_;
    std::vector<CopiedLink>& links_;
};

}  // namespace platform
