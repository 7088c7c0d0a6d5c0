#include "squirrel/sqstdstring.h"

#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

#include "squirrel/sqstdformat.h"
#include "squirrel/sqstdrex.h"

namespace {

// Values on the VM stack from a given index on, as format arguments.
class StackArgs : public sqstd_fmt::ArgSource {
public:
    StackArgs(HSQUIRRELVM v, SQInteger first) : v_(v), first_(first) {
        SQInteger top = sq_gettop(v);
        count_ = top >= first ? static_cast<size_t>(top - first + 1) : 0;
    }
    size_t count() const override { return count_; }
    bool integer(size_t i, int64_t& out) const override {
        SQInteger idx = index(i);
        switch (sq_gettype(v_, idx)) {
            case OT_INTEGER: {
                SQInteger n = 0;
                sq_getinteger(v_, idx, &n);
                out = n;
                return true;
            }
            case OT_FLOAT: {
                SQFloat f = 0;
                sq_getfloat(v_, idx, &f);
                out = static_cast<int64_t>(f);
                return true;
            }
            default:
                return false;
        }
    }
    bool real(size_t i, double& out) const override {
        SQInteger idx = index(i);
        switch (sq_gettype(v_, idx)) {
            case OT_INTEGER: {
                SQInteger n = 0;
                sq_getinteger(v_, idx, &n);
                out = static_cast<double>(static_cast<SQFloat>(n));
                return true;
            }
            case OT_FLOAT: {
                SQFloat f = 0;
                sq_getfloat(v_, idx, &f);
                out = f;
                return true;
            }
            default:
                return false;
        }
    }
    bool string(size_t i, std::string_view& out) const override {
        SQInteger idx = index(i);
        if (sq_gettype(v_, idx) != OT_STRING) return false;
        const SQChar* s = nullptr;
        sq_getstring(v_, idx, &s);
        out = std::string_view(s, static_cast<size_t>(sq_getsize(v_, idx)));
        return true;
    }

private:
    SQInteger index(size_t i) const { return first_ + static_cast<SQInteger>(i); }
    HSQUIRRELVM v_;
    SQInteger first_;
    size_t count_ = 0;
};

std::string_view stackString(HSQUIRRELVM v, SQInteger idx) {
    const SQChar* s = nullptr;
    if (SQ_FAILED(sq_getstring(v, idx, &s)) || s == nullptr) return {};
    return std::string_view(s, static_cast<size_t>(sq_getsize(v, idx)));
}

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

void pushView(HSQUIRRELVM v, std::string_view s) {
    sq_pushstring(v, s.data(), static_cast<SQInteger>(s.size()));
}

SQInteger string_format(HSQUIRRELVM v) {
    SQChar* dest = nullptr;
    SQInteger length = 0;
    if (SQ_FAILED(sqstd_format(v, 2, &length, &dest))) return SQ_ERROR;
    sq_pushstring(v, dest, length);
    return 1;
}

SQInteger string_strip(HSQUIRRELVM v) {
    std::string_view s = stackString(v, 2);
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    pushView(v, s);
    return 1;
}

SQInteger string_lstrip(HSQUIRRELVM v) {
    std::string_view s = stackString(v, 2);
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    pushView(v, s);
    return 1;
}

SQInteger string_rstrip(HSQUIRRELVM v) {
    std::string_view s = stackString(v, 2);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    pushView(v, s);
    return 1;
}

// Runs of separators count as one and yield no empty pieces.
SQInteger string_split(HSQUIRRELVM v) {
    std::string_view s = stackString(v, 2);
    std::string_view seps = stackString(v, 3);
    if (seps.empty()) return sq_throwerror(v, "empty separators string");
    sq_newarray(v, 0);
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && seps.find(s[i]) != std::string_view::npos) ++i;
        size_t start = i;
        while (i < s.size() && seps.find(s[i]) == std::string_view::npos) ++i;
        if (i > start) {
            pushView(v, s.substr(start, i - start));
            sq_arrayappend(v, -2);
        }
    }
    return 1;
}

// The regexp class keeps its compiled program as the instance user pointer,
// tagged so no other class's instance is ever taken for one.
int regexpTypeTagAnchor;
SQUserPointer regexpTypeTag() { return &regexpTypeTagAnchor; }

SQInteger regexpReleaseHook(SQUserPointer p, SQInteger) {
    sqstd_rex_free(static_cast<SQRex*>(p));
    return 1;
}

SQRex* getRegexp(HSQUIRRELVM v) {
    SQUserPointer p = nullptr;
    if (SQ_FAILED(sq_getinstanceup(v, 1, &p, regexpTypeTag()))) return nullptr;
    return static_cast<SQRex*>(p);
}

#define SETUP_REX(v)            \
    SQRex* self = getRegexp(v); \
    if (self == nullptr) return sq_throwerror(v, "invalid regexp")

void pushRange(HSQUIRRELVM v, SQInteger begin, SQInteger end) {
    sq_newtable(v);
    sq_pushstring(v, "begin", -1);
    sq_pushinteger(v, begin);
    sq_rawset(v, -3);
    sq_pushstring(v, "end", -1);
    sq_pushinteger(v, end);
    sq_rawset(v, -3);
}

// Reads the optional start position at index 3; false when out of range.
bool startPosition(HSQUIRRELVM v, std::string_view text, SQInteger& start) {
    start = 0;
    if (sq_gettop(v) > 2) sq_getinteger(v, 3, &start);
    return start >= 0 && start <= static_cast<SQInteger>(text.size());
}

SQInteger regexp_constructor(HSQUIRRELVM v) {
    const SQChar* pattern = nullptr;
    sq_getstring(v, 2, &pattern);
    const SQChar* error = nullptr;
    SQRex* rex = sqstd_rex_compile(pattern, &error);
    if (rex == nullptr) return sq_throwerror(v, error != nullptr ? error : "invalid pattern");
    SQUserPointer old = nullptr;
    sq_getinstanceup(v, 1, &old, nullptr);
    if (SQ_FAILED(sq_setinstanceup(v, 1, rex))) {
        sqstd_rex_free(rex);
        return sq_throwerror(v, "invalid regexp");
    }
    sq_setreleasehook(v, 1, regexpReleaseHook);
    if (old != nullptr && old != rex) sqstd_rex_free(static_cast<SQRex*>(old));
    return 0;
}

SQInteger regexp_match(HSQUIRRELVM v) {
    SETUP_REX(v);
    std::string_view text = stackString(v, 2);
    // Ranged so that zero bytes inside the string are matched too.
    bool ok = sqstd_rex_matchrange(self, text.data(), text.data() + text.size());
    sq_pushbool(v, ok ? SQTrue : SQFalse);
    return 1;
}

SQInteger regexp_search(HSQUIRRELVM v) {
    SETUP_REX(v);
    std::string_view text = stackString(v, 2);
    SQInteger start = 0;
    if (!startPosition(v, text, start)) return sq_throwerror(v, "invalid starting position");
    const SQChar* b = nullptr;
    const SQChar* e = nullptr;
    if (sqstd_rex_searchrange(self, text.data() + start, text.data() + text.size(), &b, &e)) {
        pushRange(v, b - text.data(), e - text.data());
        return 1;
    }
    return 0;
}

SQInteger regexp_capture(HSQUIRRELVM v) {
    SETUP_REX(v);
    std::string_view text = stackString(v, 2);
    SQInteger start = 0;
    if (!startPosition(v, text, start)) return sq_throwerror(v, "invalid starting position");
    const SQChar* b = nullptr;
    const SQChar* e = nullptr;
    if (!sqstd_rex_searchrange(self, text.data() + start, text.data() + text.size(), &b, &e)) return 0;
    SQInteger n = sqstd_rex_getsubexpcount(self);
    sq_newarray(v, 0);
    for (SQInteger i = 0; i < n; ++i) {
        SQRexMatch m{};
        sqstd_rex_getsubexp(self, i, &m);
        // A group that took no part in the match is reported as an empty
        // range at the start of the text.
        SQInteger begin = m.begin != nullptr ? m.begin - text.data() : 0;
        pushRange(v, begin, begin + m.len);
        sq_arrayappend(v, -2);
    }
    return 1;
}

SQInteger regexp_subexpcount(HSQUIRRELVM v) {
    SETUP_REX(v);
    sq_pushinteger(v, sqstd_rex_getsubexpcount(self));
    return 1;
}

SQInteger regexp__typeof(HSQUIRRELVM v) {
    sq_pushstring(v, "regexp", -1);
    return 1;
}

const SQRegFunction kRegexpMethods[] = {
    {"constructor", regexp_constructor, 2, ".s"},
    {"search", regexp_search, -2, "xsn"},
    {"match", regexp_match, 2, "xs"},
    {"capture", regexp_capture, -2, "xsn"},
    {"subexpcount", regexp_subexpcount, 1, "x"},
    {"_typeof", regexp__typeof, 1, "x"},
    {nullptr, nullptr, 0, nullptr},
};

const SQRegFunction kStringFuncs[] = {
    {"format", string_format, -2, ".s"}, {"strip", string_strip, 2, ".s"},
    {"lstrip", string_lstrip, 2, ".s"},  {"rstrip", string_rstrip, 2, ".s"},
    {"split", string_split, 3, ".ss"},   {nullptr, nullptr, 0, nullptr},
};

void registerStringFunctions(HSQUIRRELVM v, const SQRegFunction* fns) {
    for (const SQRegFunction* f = fns; f->name; ++f) {
        sq_pushstring(v, f->name, -1);
        sq_newclosure(v, f->f, 0);
        sq_setparamscheck(v, f->nparamscheck, f->typemask);
        sq_setnativeclosurename(v, -1, f->name);
        sq_newslot(v, -3, SQFalse);
    }
}

}  // namespace

SQRESULT sqstd_format(HSQUIRRELVM v, SQInteger nformatstringidx, SQInteger* outlen, SQChar** output) {
    std::string_view fmt = stackString(v, nformatstringidx);
    if (sq_gettype(v, nformatstringidx) != OT_STRING) return sq_throwerror(v, "string expected");
    StackArgs args(v, nformatstringidx + 1);
    std::string out;
    const char* error = nullptr;
    if (!sqstd_fmt::format(fmt, args, out, error)) return sq_throwerror(v, error);
    SQChar* dest = sq_getscratchpad(v, static_cast<SQInteger>(out.size()) + 1);
    if (dest == nullptr) return sq_throwerror(v, "out of memory");
    std::memcpy(dest, out.data(), out.size());
    dest[out.size()] = '\0';
    *outlen = static_cast<SQInteger>(out.size());
    *output = dest;
    return SQ_OK;
}

SQRESULT sqstd_register_stringlib(HSQUIRRELVM v) {
    sq_pushstring(v, "regexp", -1);
    if (SQ_FAILED(sq_newclass(v, SQFalse))) {
        sq_pop(v, 1);
        return SQ_ERROR;
    }
    sq_settypetag(v, -1, regexpTypeTag());
    registerStringFunctions(v, kRegexpMethods);
    sq_newslot(v, -3, SQFalse);
    registerStringFunctions(v, kStringFuncs);
    return SQ_OK;
}
