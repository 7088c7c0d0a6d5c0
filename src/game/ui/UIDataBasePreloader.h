// Layouts loaded once during the loading phase and kept as templates: a
// later load of a layout with the same base name clones the template's tree
// instead of reading the XML.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "framework/core/QVSingleton.h"

class UIDataBase;

class UIDataBasePreloader : public brisal::QVSingleton<UIDataBasePreloader> {
public:
    // The layout the application preloads.
    static constexpr const char* kFieldLayout = "Saves/ui_CMN/q47_field/uil_q47_fm01.xml";

    UIDataBasePreloader();
    ~UIDataBasePreloader() override;

    // True when a template for the path's base name exists or was made now.
    bool preload(const char* path);
    UIDataBase* find(const char* path);
    bool isPreloaded(const char* path);
    // Only safe while no layout cloned from a template lives.
    void reloadAll();
    void clear();

    // The file name after the last '/' up to its first '.'.
    static std::string getBaseName(const char* path);

private:
    std::recursive_mutex lock_;
    std::map<std::string, std::unique_ptr<UIDataBase>> templates_;
};
