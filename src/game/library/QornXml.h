// The encyclopedia's data tables, as far as the item windows read them:
// the explanation records of effects, ev-effects and potentials (the
// effect detail, event effect and potential tables). A record counts only
// when it is permitted; lookups skip the others.
#pragma once

#include <cstdint>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

class QornXml {
public:
    enum Table : std::int32_t {
        kTableItem = 0,
        kTableEffDetail = 1,
        kTableEvEff = 2,
        kTableEsp = 3,
        kTableMonster = 4,
        kTableHelp = 5,
    };

    // One explanation record: its text, its rank ("power", shown as lit
    // stars) and whether the encyclopedia has it.
    struct EffectNote {
        std::uint32_t noteId = 0;
        std::int32_t power = 0;
        bool arousal = false;  // effect detail table only
        bool permit = false;
        std::int32_t order = -1;
    };

    // The one instance, made with empty tables on first use; null before.
    static QornXml* createInstance();
    static QornXml* instance();
    static void destroyInstance();

    // The permitted record of a row; null for a negative row, a row outside
    // the table or a record that is not permitted.
    const EffectNote* getEffDetail(std::int32_t row) const { return find(kTableEffDetail, row); }
    const EffectNote* getEvEff(std::int32_t row) const { return find(kTableEvEff, row); }
    const EffectNote* getEsp(std::int32_t row) const { return find(kTableEsp, row); }
    bool isPermitted(std::int32_t table, std::int32_t index) const { return find(table, index) != nullptr; }

    // Empties one of the three effect tables and reads one record per child
    // element of `root`, in document order. False for another table.
    bool parseEffectTable(std::int32_t table, const tinyxml2::XMLElement* root);
    std::size_t getRowCount(std::int32_t table) const;

private:
    const EffectNote* find(std::int32_t table, std::int32_t row) const;

    std::vector<EffectNote> effects_[3];
};
