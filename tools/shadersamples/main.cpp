// shadersamples: makes what the sample shader tables name, under a "RES:"
// folder:
//   - for every row of the shader table, "Shader/<File>": a small "_S2G"
//     program (one vertex and one pixel program of the headless GPU, one
//     pass, no accessories), and the two outline programs
//     "Shader/Outline.g1s" and "Shader/OutlineC.g1s";
//   - for every row of the character shading parameters, its "TexFile", and
//     every further path given on the command line: a 4 x 4 RGBA texture.
//
// usage: shadersamples <shader.xml> <chara_shader_param.xml> <res folder> [texture path ...]
//
// A row without "File" (or "TexFile"), or a path that leaves the folder, is
// refused with a message and nothing is written for it; the tool then ends
// with status 1.
#include <tinyxml2.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/G1tWriter.h"
#include "support/ShaderBlobWriter.h"
#include "support/ShaderProgramWriter.h"

namespace {

namespace fs = std::filesystem;

int g_failures = 0;

void refuse(const std::string& where, const std::string& what) {
    std::fprintf(stderr, "shadersamples: %s: %s\n", where.c_str(), what.c_str());
    ++g_failures;
}

// A relative path that stays inside the folder.
bool isInside(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    for (const fs::path& part : fs::path(path))
        if (part == "..") return false;
    return true;
}

bool writeFile(const fs::path& out, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(out.parent_path());
    std::ofstream file(out, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}

std::vector<std::uint8_t> sampleShaderProgram(const std::string& name) {
    testsupport::ProgramDesc d;
    d.form = testsupport::ProgramForm::S2G3000;
    d.shortName = "sample";
    d.fullName = "sample/" + name;
    d.stages[0].push_back(testsupport::writeShaderBlob(testsupport::immediateVertexShaderInfo()));
    d.stages[1].push_back(testsupport::writeShaderBlob(testsupport::builtinPixelShaderInfo(3)));
    d.selectorCounts[0] = 1;
    d.selectorTables[0].assign(48, 0);
    d.samplerLists.push_back({0, {{0, 0, 0, 0, "texture0"}}});
    d.passes.push_back({0, 0, -1, -1, -1, -1, 0});
    return testsupport::writeShaderProgram(d);
}

// 4 x 4 RGBA, one grey level per texture name so the textures differ.
std::vector<std::uint8_t> sampleTexture(const std::string& name) {
    std::uint8_t level = 0x80;
    for (char c : name) level = std::uint8_t(level * 31 + std::uint8_t(c));
    testsupport::G1tTexture t;
    t.format = 0;
    t.widthExp = 2;
    t.heightExp = 2;
    for (int i = 0; i < 16; ++i) t.pixels.insert(t.pixels.end(), {level, level, level, 0xFF});
    testsupport::G1tFile file;
    file.textures.push_back(t);
    return testsupport::writeG1t(file);
}

bool loadRows(const char* path, tinyxml2::XMLDocument& doc) {
    if (doc.LoadFile(path) != tinyxml2::XML_SUCCESS || !doc.RootElement()) {
        refuse(path, "not an XML document with a root element");
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: shadersamples <shader.xml> <chara_shader_param.xml> <res folder> [texture path ...]\n");
        return 2;
    }
    const fs::path res = argv[3];
    std::set<std::string> programs = {"Shader/Outline.g1s", "Shader/OutlineC.g1s"};
    std::set<std::string> textures;

    tinyxml2::XMLDocument table;
    if (loadRows(argv[1], table)) {
        int row = 0;
        for (const tinyxml2::XMLElement* e = table.RootElement()->FirstChildElement(); e;
             e = e->NextSiblingElement(), ++row) {
            const char* file = e->Attribute("File");
            const std::string where = std::string(argv[1]) + " row " + std::to_string(row);
            if (!file || !isInside(file)) {
                refuse(where, "no usable \"File\"");
                continue;
            }
            programs.insert(std::string("Shader/") + file);
        }
    }
    tinyxml2::XMLDocument params;
    if (loadRows(argv[2], params)) {
        int row = 0;
        for (const tinyxml2::XMLElement* e = params.RootElement()->FirstChildElement(); e;
             e = e->NextSiblingElement(), ++row) {
            const char* file = e->Attribute("TexFile");
            if (!file || !isInside(file)) {
                refuse(std::string(argv[2]) + " row " + std::to_string(row), "no usable \"TexFile\"");
                continue;
            }
            textures.insert(file);
        }
    }
    for (int i = 4; i < argc; ++i) {
        if (isInside(argv[i]))
            textures.insert(argv[i]);
        else
            refuse(argv[i], "leaves the folder");
    }

    for (const std::string& p : programs)
        if (!writeFile(res / p, sampleShaderProgram(fs::path(p).stem().string()))) refuse(p, "cannot be written");
    for (const std::string& t : textures)
        if (!writeFile(res / t, sampleTexture(t))) refuse(t, "cannot be written");
    return g_failures == 0 ? 0 : 1;
}
