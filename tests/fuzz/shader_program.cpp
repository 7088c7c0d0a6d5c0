// Shader program files in every form, loaded as the engine loads them: whole
// from a stream, and streamed from an engine file with every stage shader
// read back on demand.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/fs/CFileStreams.h"
#include "engine/fs/CFileSystem.h"
#include "engine/fs/EngineFileSystem.h"
#include "engine/graphics/CDeviceShader.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "fuzz/driver/FuzzEnv.h"
#include "engine/shader/CGeneralShader.h"
#include "engine/shader/CShaderDecorator.h"
#include "engine/shader/CShaderProgram.h"
#include "support/ShaderProgramWriter.h"
#include "support/TestAllocator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    testsupport::TestAllocator tables, code;
    vexa::CMemoryInputStream stream;
    stream.Open(data, 0, size);
    if (vexa::CShaderProgram* program = vexa::CShaderProgram::Load(&stream, &tables, &code)) {
        vexa::S_SHADER_PASS_ENTRY entry;
        for (uint64_t i = 0; program->PassEntry(i, &entry); ++i) {
            if (entry.samplerList) (void)program->Word(entry.samplerList);
        }
        // A general shader reads the material block, the selector tables and
        // the first technique's sampler list.
        static vexa::CShaderContext context;
        vexa::S_SHADER_CREATION args;
        args.program = program;
        args.allocator = &tables;
        args.context = &context;
        if (vexa::CShader* shader = vexa::CShaderDecorator<vexa::CGeneralShader>::CreateFromProgram(args)) {
            auto* general = static_cast<vexa::CGeneralShader*>(shader);
            general->FindMaterialTexture("texExtra", 1);
            general->SetTextureByKind(65, 2, nullptr);
            if (general->BeginPass(0)) general->CommitChanges();
            shader->Release();
        }
    }

    if (!fuzzenv::ready() || !fuzzenv::writeFile("Data/FUZZ.SHP", data, size)) return 0;
    vexa::CFileSystem* fs = vexa::GetEngineFileSystem();
    vexa::S_SHADER_PROGRAM_FILE file{0, fs};
    if (fs->Open("ROOT:/Data/FUZZ.SHP", vexa::FS_MODE_READ, 2, &file.handle) != vexa::FS_OK) return 0;
    if (vexa::CShaderProgram* program = vexa::CShaderProgram::LoadStreamed(file, &tables, &code)) {
        static vexa::CGraphicsDevice* device = vexa::CreateGraphicsDevice(0, nullptr, nullptr);
        for (uint32_t s = 0; s < vexa::CShaderProgram::kStageCount; ++s) {
            const auto stage = vexa::CShaderProgram::Stage(s);
            for (uint32_t i = 0; i < program->StageCount(stage) && i < 16; ++i)
                if (vexa::CDeviceShader* shader = program->GetStageShader(device, stage, i)) shader->Release();
        }
        program->Release();
    }
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    using testsupport::ProgramForm;
    std::vector<std::vector<uint8_t>> seeds;
    for (ProgramForm form : {ProgramForm::S2G1000, ProgramForm::S2G2000, ProgramForm::S2G3000,
                             ProgramForm::Library7110}) {
        testsupport::ProgramDesc desc = testsupport::sampleProgram(form);
        seeds.push_back(testsupport::writeShaderProgram(desc));
        desc.hasMaterial = true;
        desc.material.parameters.push_back({0, 7, 2, "mArray", std::vector<float>(32, 1.0f)});
        desc.material.parameters.push_back({0, 5, 3, "nInts", {1.5f, -2.5f, 3.0f}});
        desc.material.parameters.push_back({0, 7, 0, "mSingle", {1, 0, 0, 1}});
        desc.material.textures.push_back({1, 65, 0, 0, 2, "texExtra"});
        seeds.push_back(testsupport::writeShaderProgram(desc));
    }
    return seeds;
}
