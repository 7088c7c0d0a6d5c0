#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Assert.h"
#include "platform/DebugOutput.h"

namespace {

std::string frame(const char* square, const char* tail) {
    std::string s = "\n";
    for (int i = 0; i < 14; ++i) s += square;
    return s + tail;
}
const char* kBlack = "\xe2\x96\xa0";  // U+25A0 in UTF-8
const char* kWhite = "\xe2\x96\xa1";  // U+25A1

TEST(Assert, EachKindPrintsItsExactPieces) {
    platform::DebugCapture cap;
    vexa::ReportAssertion("QVSingleBlockAllocator", 145, "brisal::QVSingleBlockAllocator::Free");
    EXPECT_EQ(cap.pieces(), (std::vector<std::string>{
                                frame(kBlack, "\n"), "ASSERTION -> \n",
                                "QVSingleBlockAllocator(145): in brisal::QVSingleBlockAllocator::Free()",
                                frame(kBlack, "\n\n")}));
    cap.clear();
    vexa::ReportSuperAssertion("QVSingleton", 35, "brisal::QVSingleton<class brisal::QVHeapMgr>::QVSingleton",
                               "(pelmo)...Exist Singleton");
    EXPECT_EQ(cap.pieces(),
              (std::vector<std::string>{
                  frame(kBlack, "\n"), "SUPER ASSERTION -> \n",
                  "QVSingleton(35): in brisal::QVSingleton<class brisal::QVHeapMgr>::QVSingleton()\n",
                  "(pelmo)...Exist Singleton", frame(kBlack, "\n\n")}));
    cap.clear();
    vexa::ReportWarning("w.cpp", 9, "g");
    EXPECT_EQ(cap.pieces(), (std::vector<std::string>{frame(kWhite, "\n"), "WARNING -> \n",
                                                      "w.cpp(9): in g()", frame(kWhite, "\n\n")}));
    cap.clear();
    vexa::ReportSuperWarning("w.cpp", 10, "h", "rows %d of %d\n", 3, 15);
    EXPECT_EQ(cap.pieces(),
              (std::vector<std::string>{frame(kWhite, "\n"), "SUPER WARNING -> \n", "w.cpp(10): in h()\n",
                                        "rows 3 of 15\n", frame(kWhite, "\n\n")}));
}

namespace ns {
struct Checker {
    int run(int* p) const {
        if (!VEXA_ASSERT(p != nullptr)) return -1;
        return *p;
    }
};
}  // namespace ns

TEST(Assert, MacrosReportTheSiteAndLetTheCallerFallBack) {
    platform::DebugCapture cap;
    int v = 7;
    EXPECT_EQ(ns::Checker().run(&v), 7);
    EXPECT_TRUE(cap.pieces().empty());
    EXPECT_EQ(ns::Checker().run(nullptr), -1);
    auto pieces = cap.pieces();
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[1], "ASSERTION -> \n");
    std::string site = __FILE__;
    site += '(';
    EXPECT_EQ(pieces[2].rfind(site, 0), 0u) << pieces[2];
    EXPECT_NE(pieces[2].find("): in {anonymous}::ns::Checker::run()"), std::string::npos) << pieces[2];

    cap.clear();
    EXPECT_FALSE(VEXA_SUPER_WARNING(v == 8, "v=%d\n", v));
    EXPECT_TRUE(VEXA_WARNING(v == 7));
    pieces = cap.pieces();
    ASSERT_EQ(pieces.size(), 5u);
    EXPECT_EQ(pieces[3], "v=7\n");
}

TEST(Assert, FunctionNameDropsReturnTypeAndParameters) {
    struct Case {
        const char* pretty;
        const char* name;
    } cases[] = {
        {"void brisal::QVSingleBlockAllocator::Free(void*)", "brisal::QVSingleBlockAllocator::Free"},
        {"static vexa::CSystem* vexa::CSystem::Get()", "vexa::CSystem::Get"},
        {"brisal::QVSingleton<T>::QVSingleton() [with T = brisal::QVHeapMgr]",
         "brisal::QVSingleton<T>::QVSingleton"},
        {"std::map<int, int> a::b(std::map<int, int>)", "a::b"},
        {"bool X::operator()(int) const", "X::operator()"},
        {"main", "main"},
    };
    for (const Case& c : cases) EXPECT_STREQ(vexa::FunctionName(c.pretty).text, c.name) << c.pretty;
}

}  // namespace
