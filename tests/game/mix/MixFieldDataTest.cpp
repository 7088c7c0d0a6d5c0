#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>
#include <vector>

#include "game/mix/MixFieldData.h"
#include "game/save/UserDataEvent.h"
#include "platform/DebugOutput.h"

namespace {

// Reads one field record given as XML text.
struct Parsed {
    Mix::FieldData field;
    bool error = false;
    std::string printed;
};

Parsed readField(const std::string& xml, std::int32_t item = 1) {
    Parsed p;
    tinyxml2::XMLDocument doc;
    EXPECT_EQ(doc.Parse(xml.c_str()), tinyxml2::XML_SUCCESS) << xml;
    platform::DebugCapture capture;
    p.error = p.field.Read(item, doc.FirstChildElement(), "test");
    p.printed = capture.text();
    return p;
}

std::vector<std::int32_t> children(const Mix::RingData& r) {
    std::vector<std::int32_t> out;
    for (int k = 0; k < 6; ++k) out.push_back(r.child[k]);
    return out;
}

std::vector<std::int32_t> walkOrder(const Mix::FieldData& f) {
    std::vector<std::int32_t> order;
    f.Traverse([&](const Mix::RingData& r) { order.push_back(r.index); });
    return order;
}

// A field built in code: ring i hangs from parents[i] in slot slots[i].
Mix::FieldData tree(const std::vector<std::pair<int, int>>& links) {
    Mix::FieldData f;
    f.itemTag = 1;
    for (std::size_t i = 1; i < links.size() + 1; ++i) {
        const auto [parent, slot] = links[i - 1];
        if (parent < 0) continue;
        f.rings[i].connect.idx = parent;
        f.rings[i].connect.dir = Mix::OppositeDirection(slot);
        f.rings[parent].child[slot] = std::int8_t(i);
    }
    return f;
}

TEST(MixFieldData, RingRecordsReadTheirAttributesAndDefaults) {
    const Parsed p = readField(R"(<f tag="ITEM_GEN_0001" EvLv="2">
      <r type="3" elem="1" x="-2" y="5" restrict="2" EvLv="1" is_essential="FALSE" ex_material="ITEM_GEN_0004"
         ev_start="EVENT_XF05_030">
        <Child indexes="3,4,"/>
        <Param v0="5" e0="0" v2="30" e1="10" e2="20" n2="true"/>
        <Connect idx="0" val="12" qual="40" elem="2" dir="4"/>
      </r>
      <r is_essential="no"><Child/></r>
      <r type="6"><Param v0="ITEM_RECIPE_ITEM_GEN_001" v1="ITEM_RECIPE_ITEM_DLC_050" n3="false"/>
         <Connect idx="32" val="9"/></r>
    </f>)");
    EXPECT_FALSE(p.error);
    const Mix::FieldData& f = p.field;
    EXPECT_EQ(f.itemTag, 1);
    EXPECT_EQ(f.extendLevel, 2);
    const Mix::RingData& a = f.rings[0];
    EXPECT_EQ(a.type, 3);
    EXPECT_EQ(a.elem, 1);
    EXPECT_EQ(a.x, -2);
    EXPECT_EQ(a.y, 5);
    EXPECT_EQ(a.restrictSlot, 2);
    EXPECT_EQ(a.evLv, 1);
    EXPECT_FALSE(a.isEssential);
    EXPECT_EQ(a.exMaterial, 4);
    EXPECT_EQ(a.evStart, 982);
    // Trailing numbers missing from the text read as ring 0, not as empty.
    EXPECT_EQ(children(a), (std::vector<std::int32_t>{3, 4, 0, 0, 0, 0}));
    EXPECT_EQ(a.params[0].value, 5);
    EXPECT_EQ(a.params[1].value, Mix::kNoValue);
    EXPECT_EQ(a.params[1].need, 10);
    EXPECT_FALSE(a.params[1].n);
    // n2 carries on to the levels without their own n.
    for (int k = 2; k < 6; ++k) EXPECT_TRUE(a.params[k].n) << k;
    EXPECT_EQ(a.limitedLevel, 0);
    EXPECT_EQ(a.maxLevel, 2);
    EXPECT_EQ(a.connect.idx, 0);
    EXPECT_EQ(a.connect.val, 12);
    EXPECT_EQ(a.connect.qual, 40);
    EXPECT_EQ(a.connect.elem, 2);
    EXPECT_EQ(a.connect.dir, 4);

    const Mix::RingData& b = f.rings[1];
    EXPECT_TRUE(b.isEssential);
    EXPECT_EQ(children(b), (std::vector<std::int32_t>(6, -1)));  // no "indexes": all empty
    EXPECT_EQ(b.exMaterial, -1);
    EXPECT_EQ(b.maxLevel, 0);
    EXPECT_EQ(b.CalcRingParam(1000), Mix::kNoValue);

    const Mix::RingData& c = f.rings[2];
    EXPECT_TRUE(c.IsRecipeRing());
    EXPECT_EQ(c.GetParam(0), 1);
    EXPECT_EQ(c.GetParam(1), 425);
    EXPECT_EQ(c.GetParam(2), -1);  // no value at a recipe ring's level reads -1
    EXPECT_EQ(c.GetParam(6), -1);
    EXPECT_FALSE(c.params[3].n);
    // An upper ring outside 0..31 drops the whole Connect element.
    EXPECT_EQ(c.connect.idx, -1);
    EXPECT_EQ(c.connect.val, 0);

    // The rings the record did not name stay fresh.
    const Mix::RingData& fresh = f.rings[3];
    EXPECT_EQ(fresh.type, -1);
    EXPECT_EQ(children(fresh), (std::vector<std::int32_t>(6, -1)));
}

TEST(MixFieldData, UnknownNamesMarkTheRingInErrorAndKeepItsValues) {
    const Parsed p = readField(R"(<f>
      <r ex_material="ITEM_NOT_THERE"/>
      <r ev_start="EVENT_NOPE"/>
      <r type="6"><Param v0="ITEM_RECIPE_NOPE" v1="ITEM_RECIPE_ITEM_GEN_002"/></r>
      <r ex_material="ITEM_TREASURE_NONE"/>
      <r ex_material="" type="6"><Param v0=""/></r>
    </f>)");
    EXPECT_TRUE(p.error);
    for (int ring : {0, 1, 2, 3})
        EXPECT_NE(p.printed.find("loop_" + std::to_string(ring) + " has any error."), std::string::npos)
            << ring;
    EXPECT_EQ(p.printed.find("loop_4 "), std::string::npos);  // empty names are not errors
    EXPECT_EQ(p.field.rings[0].exMaterial, -1);
    EXPECT_EQ(p.field.rings[1].evStart, -1);
    EXPECT_EQ(p.field.rings[2].params[0].value, Mix::kNoValue);
    EXPECT_EQ(p.field.rings[2].params[1].value, 2);
    EXPECT_EQ(p.field.rings[3].exMaterial, 1122);  // an item tag past the made items
}

TEST(MixFieldData, ChildIndicesOutsideTheFieldAreEmpty) {
    // 288 and 257 would narrow to 32 and 1; both are outside 0..31 as read.
    const Parsed p = readField(R"(<f><r><Child indexes="31,32,-5,288,257,1,"/></r></f>)");
    EXPECT_EQ(children(p.field.rings[0]), (std::vector<std::int32_t>{31, -1, -1, -1, -1, 1}));
}

TEST(MixFieldData, ARecordStopsAtItsLastRingAndIgnoresRingsPastThe32nd) {
    std::string xml = "<f>";
    for (int i = 0; i < 40; ++i) xml += "<r type=\"" + std::to_string(i) + "\"/>";
    xml += "</f>";
    Parsed many = readField(xml);
    EXPECT_EQ(many.field.rings[31].type, 31);

    // Reading a short record into a used field: the caller resets first, and
    // the reader leaves the rings past the record's last as they are.
    many.field.reset();
    tinyxml2::XMLDocument doc;
    doc.Parse(R"(<f><r type="2"/><r type="3"/></f>)");
    many.field.Read(5, doc.FirstChildElement(), "test");
    EXPECT_EQ(many.field.rings[1].type, 3);
    for (int i = 2; i < 32; ++i) EXPECT_EQ(many.field.rings[i].type, -1) << i;
}

TEST(MixFieldData, LevelTablesFollowTheNeedsAndValues) {
    Mix::FieldData f;
    Mix::RingData& r = f.rings[0];
    const std::int16_t values[6] = {5, Mix::kNoValue, 30, Mix::kNoValue, Mix::kNoValue, Mix::kNoValue};
    const std::int8_t needs[6] = {0, 10, 20, 0, 0, 0};
    for (int k = 0; k < 6; ++k) r.params[k] = {values[k], needs[k], false};
    r.resetLimitedLevel();
    r.resetMaxLevle();
    ASSERT_EQ(r.maxLevel, 2);
    struct Case {
        int value, level, rest, param;
    };
    const Case cases[] = {
        {-1, -1, -1, Mix::kNoValue},
        {0, 0, 0, 5},
        {9, 0, 9, 5},
        {15, 1, 5, 5},
        {30, 2, 0, 30},
        {31, 2, 1, 30},
        {1000, 2, 970, 30},
    };
    for (const Case& c : cases) {
        std::int32_t rest = 0;
        EXPECT_EQ(r.CalcLevel(c.value, rest), c.level) << c.value;
        EXPECT_EQ(rest, c.rest) << c.value;
        EXPECT_EQ(r.CalcRingParam(c.value), c.param) << c.value;
    }
    EXPECT_EQ(r.CalcNeedTotal(-3), 0);
    EXPECT_EQ(r.CalcNeedTotal(1), 10);
    EXPECT_EQ(r.CalcNeedTotal(5), 30);  // clamped to the max level

    // n2: levels 2.. need an extension; the limit is the highest valued level before.
    r.params[2].n = true;
    r.resetLimitedLevel();
    EXPECT_EQ(r.limitedLevel, 0);
    r.params[1].value = 7;
    r.resetLimitedLevel();
    EXPECT_EQ(r.limitedLevel, 1);
}

TEST(MixFieldData, RingCopiesKeepTheirOwnOwnerAndIndex) {
    Mix::FieldData f;
    f.rings[4].params[0] = {9, 0, false};
    f.rings[4].params[3] = {12, 5, false};
    f.rings[4].type = 2;
    f.rings[7] = f.rings[4];
    EXPECT_EQ(f.rings[7].index, 7);
    EXPECT_EQ(f.rings[7].owner, &f);
    EXPECT_EQ(f.rings[7].maxLevel, 3);  // derived again from the copied table
    EXPECT_EQ(f.rings[7].type, 2);

    Mix::RingData loose = f.rings[4];
    EXPECT_EQ(loose.owner, nullptr);
    EXPECT_EQ(loose.CalcRingParam(5), 12);

    // A copied field's rings belong to the copy.
    const Mix::FieldData g = f;
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(g.rings[i].owner, &g);
        EXPECT_EQ(g.rings[i].index, i);
    }
}

TEST(MixFieldData, WalksVisitReachableRingsOnceInSlotOrder) {
    // 0 -> {slot 1: 1, slot 4: 2}; 1 -> {slot 0: 3}; 4 has no upper ring.
    Mix::FieldData f = tree({{0, 1}, {0, 4}, {1, 0}});
    EXPECT_EQ(walkOrder(f), (std::vector<std::int32_t>{0, 1, 3, 2}));

    // Cycles: 3 names the root and itself as children, 2 names 1.
    f.rings[3].child[2] = 0;
    f.rings[3].child[3] = 3;
    f.rings[2].child[0] = 1;
    EXPECT_EQ(walkOrder(f), (std::vector<std::int32_t>{0, 1, 3, 2}));

    struct Recorder : Mix::RingData::Traverser {
        std::string log;
        int stopAt = -1, skip = -1;
        bool enter(const Mix::RingData& r) override {
            log += "+" + std::to_string(r.index);
            return r.index != skip;
        }
        bool leave(const Mix::RingData& r) override {
            log += "-" + std::to_string(r.index);
            return r.index != stopAt;
        }
    };
    Recorder all;
    EXPECT_TRUE(f.Traverse(all));
    EXPECT_EQ(all.log, "+0+1+3-3-1+2-2-0");
    Recorder skip;
    skip.skip = 1;  // do not descend into 1, but carry on
    EXPECT_TRUE(f.Traverse(skip));
    EXPECT_EQ(skip.log, "+0+1+2-2-0");
    Recorder stop;
    stop.stopAt = 3;
    EXPECT_FALSE(f.Traverse(stop));
    EXPECT_EQ(stop.log, "+0+1+3-3");

    std::vector<std::int32_t> kids;
    f.rings[0].ForeachChildren([&](const Mix::RingData& r) { kids.push_back(r.index); });
    EXPECT_EQ(kids, (std::vector<std::int32_t>{1, 2}));
}

TEST(MixFieldData, UndirectedWalksMeasureDepthAndRefuseLooseStarts) {
    // 0 - 1 - 3 and 0 - 2; 5 loose.
    Mix::FieldData f = tree({{0, 1}, {0, 4}, {1, 0}});
    struct Case {
        int ring, start, depth;
    };
    const Case cases[] = {{0, 0, 0}, {3, 0, 2}, {2, 3, 3}, {3, 3, 0}, {0, 2, 1}, {5, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(f.rings[c.ring].CalcDepth(c.start), c.depth) << c.ring << " " << c.start;

    platform::DebugCapture capture;
    Mix::RingData::Traverser plain;
    EXPECT_FALSE(f.Traverse(plain, 5));
    EXPECT_NE(capture.text().find("This loop is NOT connected by a tree."), std::string::npos);
    EXPECT_FALSE(f.Traverse(plain, 32));
    EXPECT_NE(capture.text().find("ArgumentException"), std::string::npos);

    // Upper links that form a loop end the walk.
    f.rings[1].connect.idx = 3;
    f.rings[3].connect.idx = 1;
    EXPECT_TRUE(f.Traverse(plain, 3));
    EXPECT_FALSE(f.rings[3].HasQualityLockOnPath());
    f.rings[1].connect.qual = 10;
    EXPECT_TRUE(f.rings[3].HasQualityLockOnPath());
    EXPECT_FALSE(f.rings[0].HasQualityLockOnPath());
}

TEST(MixFieldData, TreeMembershipAvailabilityAndExtendRings) {
    Mix::FieldData f = tree({{0, 1}, {-1, 0}, {-1, 0}});
    f.rings[2].isEssential = true;
    f.rings[1].type = Mix::RingData::kTypeRecipe;
    f.rings[3].evStart = 23;
    EXPECT_TRUE(f.rings[0].IsInTree());
    EXPECT_TRUE(f.rings[1].IsInTree());
    EXPECT_TRUE(f.rings[2].IsInTree());
    EXPECT_FALSE(f.rings[3].IsInTree());

    UserDataEvent::initialize();
    EXPECT_FALSE(f.rings[1].IsAvailable());  // recipe rings wait for event 982
    EXPECT_TRUE(f.rings[2].IsAvailable());
    EXPECT_TRUE(f.rings[3].IsAvailable());  // outside the tree: always
    f.rings[2].evStart = 23;
    EXPECT_FALSE(f.rings[2].IsAvailable());
    UserDataEvent::setExecFlag(23, 1);
    UserDataEvent::setExecFlag(Mix::kRecipeRingEvent, 1);
    EXPECT_TRUE(f.rings[1].IsAvailable());
    EXPECT_TRUE(f.rings[2].IsAvailable());
    UserDataEvent::initialize();

    f.extendLevel = 2;
    f.rings[1].evLv = 2;
    f.rings[2].evLv = 1;
    EXPECT_TRUE(f.rings[1].IsExtendRing());
    EXPECT_FALSE(f.rings[2].IsExtendRing());
    EXPECT_FALSE(f.rings[0].IsExtendRing());
}

TEST(MixFieldData, RingsAboveTheExtendLevelAreCutWithTheirSubtrees) {
    // 0 -(slot 2)- 1 -(slot 0)- 2; ring 1 needs extend level 1.
    Mix::FieldData f = tree({{0, 2}, {1, 0}});
    f.rings[1].evLv = 1;
    Mix::FieldData extended = f;
    extended.extendLevel = 1;
    Mix::ModifyFieldDataByEvExtendLevel(extended);
    EXPECT_EQ(walkOrder(extended), (std::vector<std::int32_t>{0, 1, 2}));

    Mix::ModifyFieldDataByEvExtendLevel(f);
    EXPECT_EQ(f.rings[0].child[2], -1);
    EXPECT_EQ(f.rings[1].connect.idx, -1);
    EXPECT_EQ(f.rings[1].connect.dir, -1);
    EXPECT_EQ(f.rings[1].child[0], 2);  // its own children stay, unreachable
    EXPECT_EQ(walkOrder(f), (std::vector<std::int32_t>{0}));
}

}  // namespace
