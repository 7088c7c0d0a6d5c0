// The curve table read at boot: the input is served as the table's file, it
// is read into a fresh table and again over the published one, and every
// entry it gives is played as an envelope the way curves use them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/model/QVCurveData.h"
#include "framework/model/QVEnvelope.h"
#include "fuzz/driver/TableFiles.h"

using brisal::QVCurveData;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    fuzzenv::TableFiles files(data, size);
    QVCurveData::initialize(QVCurveData::kBootPath, QVCurveData::kCurveCount);
    QVCurveData::load(QVCurveData::kBootPath);
    for (int32_t i = -1; i <= QVCurveData::kCurveCount; ++i) {
        const QVCurveData::LinkerData* entry = QVCurveData::getCurve(i);
        if (entry == nullptr || entry->num == 0) continue;
        brisal::QVEnvelope envelope;
        envelope.setCurveData(*entry);
        for (int frame = 0; frame < 8; ++frame) envelope.update(1.0f / 60.0f);
        envelope.getValueAtRate(0.5f);
    }
    QVCurveData::release();
    return 0;
}

static void append(std::vector<uint8_t>& out, const char* text) {
    for (; *text; ++text) out.push_back(uint8_t(*text));
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    std::vector<uint8_t> full;
    append(full,
           "<root><CurveData id=\"curve_obj_001\"><CURVE_ENVELOPE_LINKER_DATA num=\"2\" bLoop=\"1\" offset=\"4\" "
           "initData=\"0.5\"><CURVE_ENVELOPE_DATA point=\"0.25\" frame=\"0\" liner=\"1\"/>"
           "<CURVE_ENVELOPE_DATA point=\"2\" frame=\"30\" liner=\"2\"/></CURVE_ENVELOPE_LINKER_DATA></CurveData>"
           "<CurveData id=\"curve_obj_071\"><CURVE_ENVELOPE_LINKER_DATA num=\"16\" bLoop=\"1\">");
    // Two points more than an entry holds.
    for (int k = 0; k < 18; ++k) {
        const char frame[] = {char('0' + k / 10), char('0' + k % 10), 0};
        append(full, "<CURVE_ENVELOPE_DATA point=\"1.5\" frame=\"");
        append(full, frame);
        append(full, k % 3 == 0 ? "\" liner=\"0\"/>" : "\" liner=\"1\"/>");
    }
    append(full, "</CURVE_ENVELOPE_LINKER_DATA></CurveData></root>");

    std::vector<uint8_t> odd;
    append(odd,
           "<root><CurveData id=\"curve_obj_2\"><CURVE_ENVELOPE_LINKER_DATA num=\"40\">"
           "<CURVE_ENVELOPE_DATA point=\"nan\" frame=\"-2147483648\"/></CURVE_ENVELOPE_LINKER_DATA></CurveData>"
           "<CurveData id=\"curve_obj_72\"><CURVE_ENVELOPE_LINKER_DATA num=\"1\"/></CurveData>"
           "<CurveData id=\"curve_obj_-1\"/><CurveData/><Other id=\"curve_obj_003\"/>"
           "<CurveData id=\"curve_obj_4\"><CURVE_ENVELOPE_LINKER_DATA num=\"3\" bLoop=\"1\"><Other/>"
           "<CURVE_ENVELOPE_DATA frame=\"99999999999\"/><CURVE_ENVELOPE_DATA frame=\"-5\"/>"
           "</CURVE_ENVELOPE_LINKER_DATA></CurveData></root>");
    return {full, odd};
}
