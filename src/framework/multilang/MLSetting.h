// The game-wide language choice and the rewrite of language-neutral data
// folders into the chosen language's folders ("Saves/Text/" becomes
// "Saves/Text_EN/" for English). Language types 1..6: TC, EN, JP, KR, SC, FR.
#pragma once

#include <string>

class MLSetting {
public:
    static constexpr int kLangNone = 0;
    static constexpr int kLangDefault = 2;
    static constexpr int kLangCount = 7;

    // Stores 1..6; anything else is reported and 2 is stored.
    static void setLangType(int type);
    // The stored type; an invalid one is reported and 2 is returned.
    static int getLangType();
    static bool isValidLangType(int type);
    // "LANG_TC" ...; "" outside 0..6.
    static const char* getLangName(int type);

    // The current language's resource folder ("Res_EN/" ...; "Res_CMN/" for
    // type 0) and the common one.
    static const char* getResFolder();
    static const char* getCommonResFolder() { return "Res_CMN/"; }

    // The path with its language-dependent folders swapped for the current
    // language's.
    static std::string convertPath(const char* path);
    // convertPath's result when `mount` + that path names an existing file,
    // else the path unchanged (a null mount adds nothing).
    static std::string convertPathIfExist(const char* path, const char* mount);
    // The rewrite into a caller's buffer, cut to dstSize - 1 characters.
    static void replaceLocalizeDir(const char* src, char* dst, int dstSize);
};
