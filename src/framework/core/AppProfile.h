#pragma once
// The settings profile: a complete in-memory copy of an ini file. It is
// loaded once at start-up, read and changed in memory while the game runs,
// and written back at the end of the process. Unlike the ini file functions
// underneath, sections and keys are told apart by exact spelling here.
//
// Names and values are kept as UTF-8 and cut to the record sizes (62 bytes
// for a section name, 63 for a key, 255 for a value), never inside a
// character; names are cut the same way before they are looked up.
//
// No lock: the profile is used by one thread at a time (see QVFramework).

namespace brisal {

class IAppProfile {
public:
    virtual ~IAppProfile() {}
    virtual int load() { return 0; }
    virtual void save() {}
    virtual void clear() {}
    virtual int getInt(const char* section, const char* key, int defaultValue) { return 0; }
    virtual const char* getString(const char* section, const char* key, const char* defaultValue) {
        return nullptr;
    }
    virtual void setInt(const char* section, const char* key, int value) {}
    virtual void setString(const char* section, const char* key, const char* value) {}
};

class AppProfile : public IAppProfile {
public:
    static constexpr int kPathLength = 260;
    static constexpr int kSectionNameSize = 64;  // 62 characters and the terminator fit
    static constexpr int kKeyNameSize = 64;
    static constexpr int kValueSize = 256;

    // With a name n the file is "<documents>\Ostrevik\Vantrel Dovi 2\<n>.ini";
    // without one it is the executable's path with ".ini" for its extension.
    // Nothing is read yet. When the folder is unknown or the path longer
    // than 259 characters, the path stays empty and the profile lives in
    // memory only.
    explicit AppProfile(const char16_t* name);
    ~AppProfile() override;
    AppProfile(const AppProfile&) = delete;
    AppProfile& operator=(const AppProfile&) = delete;

    // Replaces the copy by the file's content (empty when there is no file);
    // returns the number of keys read.
    int load() override;
    // Writes every key of every section into the file, adding or rewriting
    // lines; nothing is removed from the file. Fails silently.
    void save() override;
    void clear() override;

    // A missing section or key is added with the default (0 for text that is
    // no number).
    int getInt(const char* section, const char* key, int defaultValue) override;
    // Pointer to the stored value, valid until the key changes or the profile
    // is cleared. A missing section or key is added with the default, and the
    // default itself is returned. Null names give the default, adding nothing.
    const char* getString(const char* section, const char* key, const char* defaultValue) override;
    void setInt(const char* section, const char* key, int value) override;
    // Adds the section and key when missing; nothing when any is null.
    void setString(const char* section, const char* key, const char* value) override;

    const char16_t* getPath() const { return path; }

private:
    struct KeyRecord {
        char name[kKeyNameSize];
        char value[kValueSize];
        KeyRecord* next;
    };
    struct SectionRecord {
        char name[kSectionNameSize];
        KeyRecord* keys;
        KeyRecord* lastKey;  // appending stays constant-time for large files
        SectionRecord* next;
    };

    SectionRecord* findSection(const char* name) const;
    SectionRecord* appendSection(const char* name);
    static KeyRecord* findKey(const SectionRecord* section, const char* name);
    static KeyRecord* appendKey(SectionRecord* section, const char* name, const char* value);

    SectionRecord* sections = nullptr;
    SectionRecord* lastSection = nullptr;
    char16_t path[kPathLength] = {};
};

}  // namespace brisal
