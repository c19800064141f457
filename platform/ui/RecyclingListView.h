#pragma once
// RecyclingListView: a vertical list of any length on a ScrollRect that keeps only the rows
// the viewport shows (plus one), reusing them as the list scrolls. Rows are copies of
// `itemTemplate` (hidden itself), named "Item <index>" while they show that index; `onBindItem`
// fills a row for its index each time it takes a new one. The content's height follows the
// item count: count × (itemHeight + spacing) − spacing.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/handles/Ref.h"
#include "platform/object/Component.h"
#include "platform/resources/ObjectLink.h"
#include "platform/ui/RectTransform.h"

namespace platform {

class ScrollRect;

class RecyclingListView final : public Component {
public:
    RecyclingListView() { UseSteps(kStepLateUpdate); }

    ObjectLink<RectTransform> itemTemplate;
    float itemHeight = 100.0f;  // canvas units
    float spacing = 0.0f;

    std::function<void(GameObject* row, int index)> onBindItem;

    void SetItemCount(int count);
    int itemCount() const { return count_; }
    // Rebinds every shown row (the data behind them changed).
    void Refresh();
    // The row showing that index, or null when it is scrolled out of view.
    GameObject* RowFor(int index) const;
    // Rows made so far (shown or parked).
    int rowCount() const { return static_cast<int>(rows_.size()); }
    // Scrolls so that the index is the top row.
    void ScrollTo(int index);

    std::string TypeName() const override { return "RecyclingListView"; }
    void VisitFields(FieldVisitor& v) override;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Layout(bool rebindAll);
    ScrollRect* scroll() const;
    struct Row {
        Ref<GameObject> object;
        int index = -1;
    };
    std::vector<Row> rows_;
    int count_ = 0;
};

}  // namespace platform
