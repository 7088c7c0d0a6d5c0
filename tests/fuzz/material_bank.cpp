// Material banks: any bytes read with and without names, with a device so
// the embedded texture is read too; every look-up of a bank that reads.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/graphics/CGraphicsDevice.h"
#include "engine/shaders/CMaterialBank.h"
#include "support/MaterialBankWriter.h"
#include "support/TestAllocator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vexa::CGraphicsDevice* device = vexa::CreateGraphicsDevice(0, nullptr, nullptr);
    testsupport::TestAllocator heap;
    for (bool names : {true, false}) {
        vexa::CMaterialBank* bank = vexa::CMaterialBank::Read(data, size, names, device, &heap);
        if (!bank) continue;
        for (uint32_t i = 0; i <= bank->Count(); ++i) {
            (void)bank->Record(i);
            if (const char* name = bank->Name(i)) (void)bank->FindIndex(name);
            (void)bank->NameLength(i);
        }
        (void)bank->TextureView();
        bank->Release();
    }
    device->Release();
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    testsupport::BankFile named = testsupport::sampleMaterialBank();
    testsupport::BankFile unnamed = named;
    unnamed.names = false;
    testsupport::BankFile bare = named;
    bare.texture = false;
    return {testsupport::writeMaterialBank(named), testsupport::writeMaterialBank(unnamed),
            testsupport::writeMaterialBank(bare)};
}
