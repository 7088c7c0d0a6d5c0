// Internal object model of the script language: reference-counted values,
// interned strings, tables, arrays, functions, classes and the shared state.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "squirrel/squirrel.h"

// The interpreter loop is too large for the compiler's own inlining budget;
// the few value operations it runs on every instruction are inlined anyway.
#if defined(__GNUC__)
#define SQI_INLINE inline __attribute__((always_inline))
#else
#define SQI_INLINE inline
#endif

namespace sqi {

// ---------------------------------------------------------------- allocation
template <class T>
struct Alloc {
    using value_type = T;
    Alloc() = default;
    template <class U>
    Alloc(const Alloc<U>&) {}
    T* allocate(size_t n) {
        void* p = sq_malloc(n * sizeof(T));
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) { sq_free(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const Alloc<U>&) const {
        return true;
    }
};

template <class T, class... A>
T* make(A&&... a) {
    void* p = sq_malloc(sizeof(T));
    if (!p) throw std::bad_alloc();
    return new (p) T(std::forward<A>(a)...);
}
template <class T>
void destroy(T* p) {
    p->~T();
    sq_free(p, sizeof(T));
}

// Element types whose bytes can be moved to new storage without running
// constructors or destructors (no self-pointers); growing a Vec of them is a
// plain copy.
template <class T>
inline constexpr bool kRelocatable = std::is_trivially_copyable_v<T>;

// Minimal growable array over the memory hooks; avoids pulling <vector> into
// every translation unit and keeps element moves cheap for our value type.
template <class T>
struct Vec {
    T* d = nullptr;
    SQInteger n = 0, cap = 0;
    Vec() = default;
    Vec(const Vec& o) { *this = o; }
    Vec& operator=(const Vec& o) {
        if (this == &o) return *this;
        clear();
        reserve(o.n);
        for (SQInteger i = 0; i < o.n; i++) new (&d[i]) T(o.d[i]);
        n = o.n;
        return *this;
    }
    ~Vec() {
        clear();
        if (d) sq_free(d, cap * sizeof(T));
    }
    void reserve(SQInteger c) {
        if (c <= cap) return;
        if constexpr (kRelocatable<T>) {
            // The allocator may grow the block in place (large blocks without
            // copying at all); on failure the old block stays ours.
            T* nd = static_cast<T*>(sq_realloc(d, cap * sizeof(T), c * sizeof(T)));
            if (!nd) throw std::bad_alloc();
            d = nd;
            cap = c;
            return;
        }
        T* nd = static_cast<T*>(sq_malloc(c * sizeof(T)));
        if (!nd) throw std::bad_alloc();
        for (SQInteger i = 0; i < n; i++) {
            new (&nd[i]) T(std::move(d[i]));
            d[i].~T();
        }
        if (d) sq_free(d, cap * sizeof(T));
        d = nd;
        cap = c;
    }
    SQI_INLINE void push(const T& v) {
        if (n == cap) {
            growPush(v);
            return;
        }
        new (&d[n++]) T(v);
    }
    // Appends a default-constructed element and returns it, so callers can
    // fill it in place instead of copying a built temporary.
    T& emplace() {
        if (n == cap) reserve(cap ? cap * 2 : 4);
        return *new (&d[n++]) T();
    }
    // v may be one of our own elements, which growing moves: copied first.
    void growPush(const T& v) {
        T tmp(v);
        reserve(cap ? cap * 2 : 4);
        new (&d[n++]) T(std::move(tmp));
    }
    void pop() { d[--n].~T(); }
    T& back() { return d[n - 1]; }
    void resize(SQInteger nn, const T& fill = T()) {
        if (nn > cap) reserve(nn > cap * 2 ? nn : cap * 2);
        while (n < nn) new (&d[n++]) T(fill);
        while (n > nn) d[--n].~T();
    }
    void clear() {
        while (n > 0) d[--n].~T();
    }
    void insert(SQInteger at, const T& v) {
        push(v);
        for (SQInteger i = n - 1; i > at; i--) std::swap(d[i], d[i - 1]);
    }
    void erase(SQInteger at) {
        for (SQInteger i = at; i < n - 1; i++) std::swap(d[i], d[i + 1]);
        pop();
    }
    T& operator[](SQInteger i) { return d[i]; }
    const T& operator[](SQInteger i) const { return d[i]; }
    SQInteger size() const { return n; }
};

struct SharedState;
struct Collectable;
}  // namespace sqi

struct SQRefCounted {
    uint32_t _refs = 0;  // each reference takes at least 16 bytes, so this cannot wrap
    uint32_t _hash = 0;  // strings: hash of their characters; unused by other objects
    SQWeakRef* _weakref = nullptr;
    virtual ~SQRefCounted();
    virtual void release() = 0;
    // Collectable objects drop every reference they hold (cycle breaking).
    virtual void finalize() {}
    virtual void mark(sqi::Vec<sqi::Collectable*>& stack) {}
    virtual SQObjectType type() const = 0;
};

namespace sqi {

// ---------------------------------------------------------------- values
inline bool isRef(SQObjectType t) { return (t & SQOBJECT_REF_COUNTED) != 0; }

using RefCounted = ::SQRefCounted;

SQI_INLINE void addRef(const SQObject& o) {
    if (isRef(o._type)) o._unVal.pRefCounted->_refs++;
}
SQI_INLINE void decRef(const SQObject& o) {
    if (isRef(o._type)) {
        RefCounted* r = o._unVal.pRefCounted;
        if (--r->_refs == 0) r->release();
    }
}

struct ObjPtr : SQObject {
    ObjPtr() {
        _type = OT_NULL;
        _unVal.raw = 0;
    }
    SQI_INLINE ObjPtr(const ObjPtr& o) {
        _type = o._type;
        _unVal = o._unVal;
        addRef(*this);
    }
    ObjPtr(ObjPtr&& o) noexcept {
        _type = o._type;
        _unVal = o._unVal;
        o._type = OT_NULL;
        o._unVal.raw = 0;
    }
    explicit ObjPtr(const SQObject& o) {
        _type = o._type;
        _unVal = o._unVal;
        addRef(*this);
    }
    ObjPtr(SQInteger i) {
        _type = OT_INTEGER;
        _unVal.nInteger = i;
    }
    ObjPtr(int i) : ObjPtr(SQInteger(i)) {}
    ObjPtr(SQFloat f) {
        _type = OT_FLOAT;
        _unVal.raw = 0;
        _unVal.fFloat = f;
    }
    ObjPtr(bool b) {
        _type = OT_BOOL;
        _unVal.nInteger = b ? 1 : 0;
    }
    ObjPtr(SQObjectType t, RefCounted* r) {
        _type = t;
        _unVal.pRefCounted = r;
        r->_refs++;
    }
    static ObjPtr userPointer(SQUserPointer p) {
        ObjPtr o;
        o._type = OT_USERPOINTER;
        o._unVal.pUserPointer = p;
        return o;
    }
    SQI_INLINE ~ObjPtr() { decRef(*this); }
    SQI_INLINE ObjPtr& operator=(const SQObject& o) {
        // The old payload is read only when there is a reference to let go of,
        // and then the new value is held first: o may live inside the old one.
        if (isRef(_type)) {
            SQObject old = *this;
            _type = o._type;
            _unVal = o._unVal;
            addRef(*this);
            decRef(old);
            return *this;
        }
        addRef(o);
        _type = o._type;
        _unVal = o._unVal;
        return *this;
    }
    SQI_INLINE ObjPtr& operator=(const ObjPtr& o) { return *this = static_cast<const SQObject&>(o); }
    SQI_INLINE ObjPtr& operator=(ObjPtr&& o) noexcept {
        if (this != &o) {
            SQObject old = *this;
            _type = o._type;
            _unVal = o._unVal;
            o._type = OT_NULL;
            o._unVal.raw = 0;
            decRef(old);
        }
        return *this;
    }
    SQI_INLINE void setInt(SQInteger i) {
        if (isRef(_type)) {
            *this = ObjPtr(i);
            return;
        }
        _type = OT_INTEGER;
        _unVal.nInteger = i;
    }
    SQI_INLINE void null() {
        SQObject old = *this;
        _type = OT_NULL;
        _unVal.raw = 0;
        decRef(old);
    }
};

// A value is a tagged pointer whose count does not depend on its address.
template <>
inline constexpr bool kRelocatable<ObjPtr> = true;

inline SQObjectType type(const SQObject& o) { return o._type; }
#define _integer(o) ((o)._unVal.nInteger)
#define _float(o) ((o)._unVal.fFloat)
#define _string(o) ((o)._unVal.pString)
#define _table(o) ((o)._unVal.pTable)
#define _array(o) ((o)._unVal.pArray)
#define _closure(o) ((o)._unVal.pClosure)
#define _nativeclosure(o) ((o)._unVal.pNativeClosure)
#define _generator(o) ((o)._unVal.pGenerator)
#define _class(o) ((o)._unVal.pClass)
#define _instance(o) ((o)._unVal.pInstance)
#define _userdata(o) ((o)._unVal.pUserData)
#define _weakref(o) ((o)._unVal.pWeakRef)
#define _thread(o) ((o)._unVal.pThread)
#define _funcproto(o) ((o)._unVal.pFunctionProto)
#define _refcounted(o) ((o)._unVal.pRefCounted)
#define _rawval(o) ((o)._unVal.raw)

inline SQFloat tofloat(const SQObject& o) {
    return o._type == OT_INTEGER ? SQFloat(o._unVal.nInteger) : o._unVal.fFloat;
}
inline SQInteger tointeger(const SQObject& o) {
    return o._type == OT_FLOAT ? SQInteger(o._unVal.fFloat) : o._unVal.nInteger;
}

const char* typeName(SQObjectType t);

}  // namespace sqi

// ---------------------------------------------------------------- object kinds
// These live in the global namespace because the public header forward
// declares them there.
// Interning looks at the hash, chain link and length first: they sit in the
// header's cache line.
struct SQString : sqi::RefCounted {
    SQString* _nextInChain;
    SQInteger _len;
    sqi::SharedState* _ss;
    // The characters and their terminator are stored right after the object,
    // in the same allocation.
    SQI_INLINE char* val() { return reinterpret_cast<char*>(this) + sizeof(SQString); }
    SQI_INLINE const char* val() const { return reinterpret_cast<const char*>(this) + sizeof(SQString); }
    // Bytes of a string of len characters, terminator included.
    static SQInteger allocSize(SQInteger len) { return SQInteger(sizeof(SQString)) + len + 1; }
    void release() override;
    SQObjectType type() const override { return OT_STRING; }
};

struct SQWeakRef : sqi::RefCounted {
    SQObject _obj;  // not counted: cleared when the target dies
    void release() override;
    SQObjectType type() const override { return OT_WEAKREF; }
};

namespace sqi {
// A weak reference stored in a table slot, array element or member reads as the
// object it refers to, or null once that object is gone.
SQI_INLINE const SQObject& realValue(const SQObject& o) {
    return o._type == OT_WEAKREF ? o._unVal.pWeakRef->_obj : o;
}
}  // namespace sqi

namespace sqi {
// Objects that can hold references and so take part in cycles: they are
// chained in the shared state for the collector.
struct Collectable : RefCounted {
    SharedState* _ss;
    Collectable* _gcprev = nullptr;
    Collectable* _gcnext = nullptr;
    bool _marked = false;
    explicit Collectable(SharedState* ss);
    ~Collectable() override;
};
}  // namespace sqi

struct SQDelegable : sqi::Collectable {
    SQTable* _delegate = nullptr;  // counted
    explicit SQDelegable(sqi::SharedState* ss) : Collectable(ss) {}
    ~SQDelegable() override { setDelegate(nullptr); }
    void setDelegate(SQTable* t);
};

struct SQTable : SQDelegable {
    struct Node {
        sqi::ObjPtr key, val;
        SQInteger next;
    };
    sqi::Vec<Node> _nodes;
    // A table without buckets points at one shared empty bucket, so lookups
    // need no emptiness test.
    static SQInteger sNoBucket[1];
    SQInteger* _buckets = sNoBucket;
    SQHash _mask = 0;  // _nbuckets - 1, or 0 without buckets
    SQInteger _nbuckets = 0;

    explicit SQTable(sqi::SharedState* ss, SQInteger hint = 0);
    ~SQTable() override;
    void release() override;
    void finalize() override;
    void mark(sqi::Vec<sqi::Collectable*>& st) override;
    SQObjectType type() const override { return OT_TABLE; }

    // String keys are interned, so they compare by pointer; this is the hot
    // path of every member and global access and stays inline.
    SQI_INLINE SQInteger find(const SQObject& key) const {
        if (key._type != OT_STRING) return findOther(key);
        const SQString* k = key._unVal.pString;
        SQInteger i = _buckets[k->_hash & _mask];
        while (i >= 0) {
            const Node& n = _nodes.d[i];
            if (n.key._unVal.pString == k && n.key._type == OT_STRING) return i;
            i = n.next;
        }
        return -1;
    }
    SQInteger findOther(const SQObject& key) const;
    bool get(const SQObject& key, sqi::ObjPtr& out) const {
        SQInteger i = find(key);
        if (i < 0) return false;
        out = sqi::realValue(_nodes[i].val);
        return true;
    }
    // Replaces an existing slot only.
    bool set(const SQObject& key, const SQObject& val) {
        SQInteger i = find(key);
        if (i < 0) return false;
        _nodes[i].val = val;
        return true;
    }
    void newSlot(const SQObject& key, const SQObject& val);
    bool remove(const SQObject& key);
    void clear();
    SQInteger count() const { return _nodes.size(); }
    SQTable* clone() const;
    void rehash(SQInteger nb);
    // For tables whose keys are read far more than they change (class
    // members, default delegates): more buckets, up to a limit, until no two
    // keys share a chain, so each lookup reads one node.
    void spreadKeys();
};

template <>
inline constexpr bool sqi::kRelocatable<SQTable::Node> = true;

struct SQArray : sqi::Collectable {
    sqi::Vec<sqi::ObjPtr> _values;
    explicit SQArray(sqi::SharedState* ss, SQInteger n) : Collectable(ss) { _values.resize(n); }
    void release() override;
    void finalize() override { _values.clear(); }
    void mark(sqi::Vec<sqi::Collectable*>& st) override;
    SQObjectType type() const override { return OT_ARRAY; }
};

namespace sqi {
struct Instr {
    uint8_t op, a, c, d;
    int32_t b;
};
// An operand register field holding this names no register (a discarded result).
constexpr uint8_t kNoReg = 0xFF;
struct LineInfo {
    SQInteger pc, line;
};
struct LocalInfo {
    ObjPtr name;
    SQInteger startpc, endpc, reg;
};
// Free-variable source: the value of the name looked up through the enclosing
// function's 'this' (root table as fallback) when the closure is made.
constexpr SQInteger kFreeFromThis = -1;
}  // namespace sqi

struct SQFunctionProto : sqi::RefCounted {
    sqi::SharedState* _ss;
    sqi::ObjPtr _name, _source;
    sqi::Vec<sqi::ObjPtr> _literals;  // filled through addLiteral only
    // One per literal: the node index of the table slot last found by that
    // literal, checked before the hash chain on the next lookup by it.
    sqi::Vec<uint32_t> _hints;
    sqi::Vec<sqi::ObjPtr> _functions;  // nested prototypes
    sqi::Vec<sqi::ObjPtr> _freeNames;  // names of the listed free variables
    // parent register * 2, parent free index * 2 + 1, or kFreeFromThis
    sqi::Vec<SQInteger> _freeSrc;
    sqi::Vec<sqi::Instr> _code;
    sqi::Vec<sqi::LineInfo> _lines;
    sqi::Vec<sqi::LocalInfo> _locals;
    sqi::Vec<sqi::ObjPtr> _paramNames;
    SQInteger _nparams = 0;    // including 'this'
    SQInteger _ndefaults = 0;  // trailing parameters with default values
    SQInteger _stacksize = 0;
    SQInteger _nfree = 0;
    bool _varargs = false;
    bool _generator = false;
    explicit SQFunctionProto(sqi::SharedState* ss) : _ss(ss) {}
    void release() override;
    SQObjectType type() const override { return OT_FUNCPROTO; }
    SQInteger lineAt(SQInteger pc) const;
    void addLiteral(const SQObject& o) {
        _literals.push(sqi::ObjPtr(o));
        _hints.push(0);
    }
};

struct SQClosure : sqi::Collectable {
    sqi::ObjPtr _proto;
    // Copied from the prototype, which is finished before any closure of it
    // is made and never changes afterwards: the interpreter's calls and
    // returns reach them with one load less.
    const sqi::Instr* _code;
    const sqi::ObjPtr* _literals;
    uint32_t* _hints;
    SQInteger _stacksize;
    // What the interpreter's short call checks, in one word: the low half is
    // the argument count (with 'this') it accepts, the parameter count, or all
    // ones for generators and closures bound to an environment, which take the
    // full call; the high half is the stack room it needs (the registers and
    // 8 spare slots).
    uint64_t _callShape;
    static uint64_t callShape(SQInteger params, SQInteger stacksize) {
        return uint64_t(uint32_t(params)) | (uint64_t(stacksize + 8) << 32);
    }
    sqi::ObjPtr _env;   // weak reference or null
    sqi::ObjPtr _base;  // class the method was added to, for 'base'
    sqi::Vec<sqi::ObjPtr> _free;
    sqi::Vec<sqi::ObjPtr> _defaults;
    SQClosure(sqi::SharedState* ss, SQFunctionProto* p);
    void release() override;
    void finalize() override {
        _free.clear();
        _defaults.clear();
        _env.null();
        _base.null();
    }
    void mark(sqi::Vec<sqi::Collectable*>& st) override;
    SQObjectType type() const override { return OT_CLOSURE; }
    SQFunctionProto* proto() const { return _funcproto(_proto); }
};

struct SQNativeClosure : sqi::Collectable {
    SQFUNCTION _fn;
    sqi::ObjPtr _name, _env;
    sqi::Vec<sqi::ObjPtr> _free;
    SQInteger _nparamscheck = 0;
    sqi::Vec<SQInteger> _typecheck;
    SQNativeClosure(sqi::SharedState* ss, SQFUNCTION f) : Collectable(ss), _fn(f) {}
    void release() override;
    void finalize() override {
        _free.clear();
        _env.null();
    }
    void mark(sqi::Vec<sqi::Collectable*>& st) override;
    SQObjectType type() const override { return OT_NATIVECLOSURE; }
};

struct SQUserData : SQDelegable {
    SQInteger _size;
    SQRELEASEHOOK _hook = nullptr;
    SQUserPointer _typetag = nullptr;
    void* _data;
    SQUserData(sqi::SharedState* ss, SQInteger size);
    ~SQUserData() override;
    void release() override;
    void finalize() override { setDelegate(nullptr); }
    void mark(sqi::Vec<sqi::Collectable*>& st) override;
    SQObjectType type() const override { return OT_USERDATA; }
};

namespace sqi {
enum MetaMethod {
    MT_ADD,
    MT_SUB,
    MT_MUL,
    MT_DIV,
    MT_UNM,
    MT_MODULO,
    MT_SET,
    MT_GET,
    MT_TYPEOF,
    MT_NEXTI,
    MT_CMP,
    MT_CALL,
    MT_CLONED,
    MT_NEWSLOT,
    MT_DELSLOT,
    MT_TOSTRING,
    MT_NEWMEMBER,
    MT_INHERITED,
    MT_LAST
};
struct ClassMember {
    ObjPtr val, attrs;
};
}  // namespace sqi

struct SQClass : sqi::Collectable {
    SQClass* _base = nullptr;  // counted
    SQTable* _members;         // name -> (index << 1) | isMethod
    sqi::Vec<sqi::ClassMember> _defaults;
    sqi::Vec<sqi::ClassMember> _methods;
    sqi::ObjPtr _metas[sqi::MT_LAST];
    sqi::ObjPtr _attrs;
    SQUserPointer _typetag = nullptr;
    SQRELEASEHOOK _hook = nullptr;
    SQInteger _udsize = 0;
    bool _locked = false;
    SQInteger _constructor = -1;
    SQClass(sqi::SharedState* ss, SQClass* base);
    ~SQClass() override;
    void release() override;
    void finalize() override;
    void mark(sqi::Vec<sqi::Collectable*>& st) override;
    SQObjectType type() const override { return OT_CLASS; }
    bool newSlot(const SQObject& key, const SQObject& val, bool bstatic);
    bool get(const SQObject& key, sqi::ObjPtr& out) const;
};

// The field values live in the same allocation, right after the object: the
// class is locked once instantiated, so their count never changes.
struct SQInstance : SQDelegable {
    SQClass* _class;  // counted
    SQUserPointer _up = nullptr;
    SQRELEASEHOOK _hook = nullptr;
    SQInteger _nvalues;
    void* _ud = nullptr;
    SQInteger _udsize = 0;
    static SQInstance* create(sqi::SharedState* ss, SQClass* c);
    ~SQInstance() override;
    void release() override;
    void finalize() override;
    void mark(sqi::Vec<sqi::Collectable*>& st) override;
    SQObjectType type() const override { return OT_INSTANCE; }
    sqi::ObjPtr* values() { return reinterpret_cast<sqi::ObjPtr*>(this + 1); }
    const sqi::ObjPtr* values() const { return reinterpret_cast<const sqi::ObjPtr*>(this + 1); }
    // Slot of a field or method, or null when the class has no such member.
    SQI_INLINE const sqi::ObjPtr* member(const SQObject& key) const {
        SQInteger i = memberIndex(key);
        if (i < 0) return nullptr;
        return (i & 1) ? &_class->_methods.d[i >> 1].val : &values()[i >> 1];
    }
    // Field slot only: methods cannot be assigned through an instance.
    SQI_INLINE sqi::ObjPtr* field(const SQObject& key) {
        SQInteger i = memberIndex(key);
        if (i < 0 || (i & 1)) return nullptr;
        return &values()[i >> 1];
    }
    // (index << 1) | isMethod of a member, or -1.
    SQI_INLINE SQInteger memberIndex(const SQObject& key) const;
    SQInteger findMember(const SQObject& key) const;  // memberIndex without the cache
    bool get(const SQObject& key, sqi::ObjPtr& out) const {
        const sqi::ObjPtr* p = member(key);
        if (!p) return false;
        out = sqi::realValue(*p);
        return true;
    }
    bool set(const SQObject& key, const SQObject& val) {
        sqi::ObjPtr* p = field(key);
        if (!p) return false;
        *p = val;
        return true;
    }
    bool instanceOf(SQClass* c) const {
        for (SQClass* k = _class; k; k = k->_base)
            if (k == c) return true;
        return false;
    }

private:
    SQInstance(sqi::SharedState* ss, SQClass* c);
};
static_assert(sizeof(SQInstance) % alignof(sqi::ObjPtr) == 0, "values follow the object");

struct SQGenerator : sqi::Collectable {
    enum State { eRunning, eSuspended, eDead };
    sqi::ObjPtr _closure;
    sqi::Vec<sqi::ObjPtr> _stack;
    SQInteger _pc = 0;
    SQInteger _stackbase = 0;  // frame size saved
    State _state = eSuspended;
    SQGenerator(sqi::SharedState* ss, const SQObject& closure) : Collectable(ss) { _closure = closure; }
    void release() override;
    void finalize() override {
        _stack.clear();
        _closure.null();
        _state = eDead;
    }
    void mark(sqi::Vec<sqi::Collectable*>& st) override;
    SQObjectType type() const override { return OT_GENERATOR; }
};

namespace sqi {

// Scratch buffer over the memory hooks for building strings.
struct StrBuf {
    Vec<char> b;
    void add(const char* s, SQInteger n) {
        b.reserve(b.n + n + 1);
        memcpy(b.d + b.n, s, n);
        b.n += n;
    }
    void add(const char* s) { add(s, strlen(s)); }
    void addc(char c) { add(&c, 1); }
    const char* c_str() {
        b.reserve(b.n + 1);
        b.d[b.n] = 0;
        return b.d;
    }
};

// Where a member name was last found in a class: instance member accesses read
// one entry instead of walking the class's member table. A class keeps each
// index once it has instances, and holds its member names, so entries only go
// when their class does.
struct MemberCache {
    const SQString* key;
    const SQClass* cls;
    SQInteger index;
};

struct SharedState {
    static constexpr SQInteger kMemberCacheSize = 256;
    MemberCache _memberCache[kMemberCacheSize] = {};
    void forgetMembers(const SQClass* c) {
        for (MemberCache& m : _memberCache)
            if (m.cls == c) m = {};
    }
    SQString** _strings = nullptr;
    SQInteger _nstrings = 0, _strbuckets = 0;
    Collectable* _gcchain = nullptr;
    ObjPtr _root, _registry, _consts;
    ObjPtr _metaNames[MT_LAST];
    ObjPtr _constructorName;
    // default delegates
    ObjPtr _tableDeleg, _arrayDeleg, _stringDeleg, _numberDeleg, _closureDeleg, _generatorDeleg, _threadDeleg,
        _classDeleg, _instanceDeleg, _weakrefDeleg;
    SQVM* _rootvm = nullptr;
    SQCOMPILERERROR _compilerErrorHandler = nullptr;
    SQPRINTFUNCTION _print = nullptr;
    bool _debugInfo = false;
    bool _notifyAll = false;
    // Values the host holds through sq_addref: object -> count.
    SQTable* _refs = nullptr;
    Vec<char> _scratch;
    bool _closing = false;

    // Table a value of type t looks its default methods up in (after its own
    // members), or null.
    SQTable* defaultDelegate(SQObjectType t) const {
        const ObjPtr* d;
        switch (t) {
            case OT_TABLE:
                d = &_tableDeleg;
                break;
            case OT_ARRAY:
                d = &_arrayDeleg;
                break;
            case OT_STRING:
                d = &_stringDeleg;
                break;
            case OT_INTEGER:
            case OT_FLOAT:
            case OT_BOOL:
                d = &_numberDeleg;
                break;
            case OT_CLOSURE:
            case OT_NATIVECLOSURE:
                d = &_closureDeleg;
                break;
            case OT_GENERATOR:
                d = &_generatorDeleg;
                break;
            case OT_THREAD:
                d = &_threadDeleg;
                break;
            case OT_CLASS:
                d = &_classDeleg;
                break;
            case OT_INSTANCE:
                d = &_instanceDeleg;
                break;
            case OT_WEAKREF:
                d = &_weakrefDeleg;
                break;
            default:
                return nullptr;
        }
        return d->_type == OT_TABLE ? d->_unVal.pTable : nullptr;
    }

    SQString* intern(const char* s, SQInteger len);
    SQString* findString(SQHash h, const char* s, SQInteger len) const;
    void addString(SQString* s);
    // Interned a + b, built straight into the new string's storage.
    SQString* concat(const char* a, SQInteger la, const char* b, SQInteger lb);
    void removeString(SQString* s);
    ObjPtr str(const char* s, SQInteger len = -1) {
        SQString* p = intern(s, len < 0 ? SQInteger(strlen(s)) : len);
        return ObjPtr(OT_STRING, p);
    }
    SQInteger collect();
    void addToChain(Collectable* r);
    void removeFromChain(Collectable* r);
    ~SharedState();
};

SQHash hashString(const char* s, SQInteger len);
// Decimal text of i as "%lld" writes it, without the terminator; returns its
// length. buf holds at least kIntegerTextMax bytes.
constexpr SQInteger kIntegerTextMax = 24;
SQInteger formatInteger(char* buf, SQInteger i);
SQHash hashKey(const SQObject& o);

// Weak reference for any ref-counted object (one per object, shared).
SQWeakRef* getWeakRef(SharedState* ss, const SQObject& o);

bool isFalse(const SQObject& o);
// String form of a value without metamethods; buffer is owned by the caller.
ObjPtr toStringRaw(SharedState* ss, const SQObject& o);
void markObj(const SQObject& o, Vec<Collectable*>& st);

SQClosure* newClosure(SharedState* ss, SQFunctionProto* p);

}  // namespace sqi

SQI_INLINE SQInteger SQInstance::memberIndex(const SQObject& key) const {
    if (key._type == OT_STRING) {
        // A filled entry never has a null class, so a dead instance misses here.
        const SQString* k = key._unVal.pString;
        const sqi::MemberCache& mc = _ss->_memberCache[k->_hash & (sqi::SharedState::kMemberCacheSize - 1)];
        if (mc.key == k && mc.cls == _class) return mc.index;
    }
    return findMember(key);
}
