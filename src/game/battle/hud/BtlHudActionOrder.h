// The battle HUD's action-order panel as the action orders see it: one line
// per ordering party member showing its present order (the order's comment
// text) or its completion. The neutral base keeps the lines so the orders
// work without a HUD (tests derive and record).
#pragma once

#include <cstdint>
#include <map>

class BtlChara;

class BtlHudActionOrder {
public:
    virtual ~BtlHudActionOrder() = default;

    // The member's line shows an order's text; true when the line did not
    // show that order before (a newly shown order).
    virtual bool showOrder(const BtlChara* member, std::int32_t textId) {
        auto [it, added] = lines.try_emplace(member, textId);
        if (added) return true;
        const bool changed = it->second != textId;
        it->second = textId;
        return changed;
    }
    virtual void showCompletion(const BtlChara* member, std::int32_t textId) { completions[member] = textId; }
    virtual void clearLine(const BtlChara* member) {
        lines.erase(member);
        completions.erase(member);
    }

    std::map<const BtlChara*, std::int32_t> lines;
    std::map<const BtlChara*, std::int32_t> completions;
};
