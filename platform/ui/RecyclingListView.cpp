/*
 * Shows a long vertical list with a small pool of row objects. Layout does the work: it sizes the
 * content for the full count, derives the first index from the scrolled offset, grows the pool as
 * needed and gives rows that left the window to indices that entered it. Start, SetItemCount and
 * Refresh make it rebind the rows, while ScrollTo and LateUpdate bind only rows that take a new
 * index.
 */
#include "platform/ui/RecyclingListView.h"

#include <algorithm>
#include <cmath>

#include "platform/json/Fields.h"
#include "platform/resources/Resources.h"
#include "platform/ui/ScrollRect.h"

namespace platform {

ScrollRect* RecyclingListView::scroll() const { return GetComponent<ScrollRect>(); }

// A negative count is stored as zero. The full rebind is needed because an index may now stand for
// different data.
void RecyclingListView::SetItemCount(int count) {
    count_ = std::max(0, count);
    Layout(true);
}

void RecyclingListView::Refresh() { Layout(true); }

GameObject* RecyclingListView::RowFor(int index) const {
    for (const Row& r : rows_)
        if (r.index == index) return r.object.get();
    return nullptr;
}

void RecyclingListView::ScrollTo(int index) {
    ScrollRect* s = scroll();
    RectTransform* content = s ? s->content.get() : nullptr;
    if (!content) return;
    // Writes the offset directly, so the ScrollRect's onValueChanged does not fire. With a pitch
    // of 100, index 3 gives y = 300, which works because Layout anchors the content at its top.
    content->anchoredPosition.y = std::max(0.0f, static_cast<float>(index) * (itemHeight + spacing));
    Layout(false);
}

void RecyclingListView::Start() {
    if (GameObject* t = itemTemplate.TargetObject()) t->SetActive(false);
    Layout(true);
}

void RecyclingListView::LateUpdate() { Layout(false); }

void RecyclingListView::Layout(bool rebindAll) {
    ScrollRect* s = scroll();
    RectTransform* content = s ? s->content.get() : nullptr;
    GameObject* templ = itemTemplate.TargetObject();
    if (!content || !templ) return;
    const float pitch = itemHeight + spacing;
    // The content hangs from the top of the viewport and grows downwards.
    content->anchorMin = {0.0f, 1.0f};
    content->anchorMax = {1.0f, 1.0f};
    content->pivot = {0.5f, 1.0f};
    content->sizeDelta.x = 0.0f;
    // Spacing lies only between rows: 3 items of 90 with spacing 10 give 3 * 100 - 10 = 290.
    content->sizeDelta.y = count_ > 0 ? static_cast<float>(count_) * pitch - spacing : 0.0f;

    RectTransform* view = s->viewport.get() ? s->viewport.get() : GetComponent<RectTransform>();
    const float viewHeight = view ? view->rect().height : 0.0f;
    const float scrolled = std::max(0.0f, content->anchoredPosition.y);
    const int first = pitch > 0 ? std::clamp(static_cast<int>(std::floor(scrolled / pitch)), 0, std::max(0, count_ - 1)) : 0;
    // The extra row covers a scroll offset that cuts rows at both ends: a view of 250 with pitch
    // 100 touches four rows when scrolled by 80.
    const int needed = pitch > 0 ? std::min(count_, static_cast<int>(std::ceil(viewHeight / pitch)) + 1) : count_;

    // Rows whose object was destroyed are dropped before counting, so the loop below replaces
    // them.
    std::erase_if(rows_, [](const Row& r) { return !r.object; });
    while (static_cast<int>(rows_.size()) < needed) {
        GameObject* copy = Resources::Clone(templ, content->transform());
        if (!copy) return;  // logged by the copier
        rows_.push_back({Ref<GameObject>(copy), -1});
    }
    // Rows keep their index while it stays in view; the others take the indices that came in.
    std::vector<bool> taken(static_cast<std::size_t>(std::max(needed, 0)), false);
    for (Row& r : rows_) {
        // The row's place in the window: with first = 5, a row showing 7 has slot 2. A parked row
        // (-1) gets a negative slot and is released.
        const int slot = r.index - first;
        if (!rebindAll && slot >= 0 && slot < needed && !taken[static_cast<std::size_t>(slot)])
            taken[static_cast<std::size_t>(slot)] = true;
        else
            r.index = -1;
    }
    int next = 0;
    for (Row& r : rows_) {
        GameObject* go = r.object.get();
        if (!go) continue;
        if (r.index < 0) {
            while (next < needed && taken[static_cast<std::size_t>(next)]) ++next;
            if (next >= needed) {
                go->SetActive(false);
                continue;
            }
            taken[static_cast<std::size_t>(next)] = true;
            r.index = first + next;
            go->name = "Item " + std::to_string(r.index);
            go->SetActive(true);
            if (onBindItem) onBindItem(go, r.index);
        }
        // Kept rows are placed again too, so a changed itemHeight or spacing takes effect without
        // a rebind.
        if (auto* rt = go->GetComponent<RectTransform>()) {
            rt->anchorMin = {0.0f, 1.0f};
            rt->anchorMax = {1.0f, 1.0f};
            rt->pivot = {0.5f, 1.0f};
            rt->sizeDelta = {0.0f, itemHeight};
            rt->anchoredPosition = {0.0f, -static_cast<float>(r.index) * pitch};
        }
    }
}

void RecyclingListView::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("itemTemplate", itemTemplate);
    v.Visit("itemHeight", itemHeight);
    v.Visit("spacing", spacing);
}

}  // namespace platform
