// Synthesis ring-field records: each element of the input's root is read as
// one field, cut by its extend level and walked every way the board walks it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/xml/QVXMLDocument.h"
#include "game/mix/MixFieldData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    brisal::QVXMLDocument doc;
    if (doc.parseBuffer(reinterpret_cast<const char*>(data), size) != 0) return 0;
    const tinyxml2::XMLElement* root = doc.FirstChildElement();
    if (!root) return 0;
    Mix::FieldData field;
    int records = 0;
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e && records < 64;
         e = e->NextSiblingElement(), ++records) {
        field.reset();
        (void)field.Read(records, e, "fuzz");
        Mix::ModifyFieldDataByEvExtendLevel(field);
        std::int32_t sum = 0;
        field.Traverse(
            [&](const Mix::RingData& r) { sum += r.CalcRingParam(sum & 0xFF) + r.CalcNeedTotal(r.index); });
        Mix::RingData::Traverser plain;
        (void)field.Traverse(plain);
        for (std::int32_t i = 0; i < Mix::kRingCount; ++i) {
            const Mix::RingData& r = field.rings[i];
            (void)field.Traverse(plain, i);
            (void)r.CalcDepth(0);
            (void)r.HasQualityLockOnPath();
            (void)r.IsAvailable();
            (void)r.GetParam(i % 8);
            std::int32_t rest = 0;
            (void)r.CalcLevel(i * 7 - 20, rest);
            r.ForeachChildren([&](const Mix::RingData& c) { sum += c.index; });
        }
        const Mix::FieldData copy = field;
        (void)copy.rings[31].CalcDepth(3);
    }
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    const std::string texts[] = {
        R"(<root><f tag="ITEM_GEN_0001" EvLv="1">
             <r type="1" elem="0" is_essential="true"><Child indexes="-1,1,-1,-1,2,-1,"/>
               <Param v0="10" e0="0" v1="20" e1="15" n2="true" v2="30" e2="20"/></r>
             <r type="6" elem="1"><Param v0="ITEM_RECIPE_ITEM_GEN_001"/><Connect idx="0" val="10" dir="4"/></r>
             <r EvLv="2" ev_start="EVENT_XF05_030"><Child indexes="0,1,2,"/><Connect idx="0" qual="40" dir="1"/></r>
           </f></root>)",
        // Cycles through children and upper links, a ring that is its own child.
        R"(<root><f><r><Child indexes="1,"/></r><r><Child indexes="0,1,"/><Connect idx="1" dir="9"/></r></f></root>)",
        R"(<root><f EvLv="-5"><r EvLv="3"><Connect idx="0" dir="-7"/></r></f><f/></root>)",
    };
    std::vector<std::vector<uint8_t>> seeds;
    for (const std::string& t : texts) seeds.emplace_back(t.begin(), t.end());
    return seeds;
}
