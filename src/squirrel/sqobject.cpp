#include "squirrel/sqobject.h"

#include <cstdio>
#include <cstdlib>

#include "squirrel/sqvm.h"

// ---------------------------------------------------------------- memory hooks
namespace {
void* defaultMalloc(SQUnsignedInteger size) { return malloc(size ? size : 1); }
void* defaultRealloc(void* p, SQUnsignedInteger, SQUnsignedInteger n) { return realloc(p, n ? n : 1); }
void defaultFree(void* p, SQUnsignedInteger) { free(p); }
SQMALLOCHOOK gMalloc = defaultMalloc;
SQREALLOCHOOK gRealloc = defaultRealloc;
SQFREEHOOK gFree = defaultFree;
}  // namespace

void sq_setmemoryhooks(SQMALLOCHOOK a, SQREALLOCHOOK r, SQFREEHOOK f) {
    gMalloc = a ? a : defaultMalloc;
    gRealloc = r ? r : defaultRealloc;
    gFree = f ? f : defaultFree;
}
void* sq_malloc(SQUnsignedInteger size) { return gMalloc(size); }
void* sq_realloc(void* p, SQUnsignedInteger oldsize, SQUnsignedInteger newsize) {
    return gRealloc(p, oldsize, newsize);
}
void sq_free(void* p, SQUnsignedInteger size) {
    if (p) gFree(p, size);
}

namespace sqi {}  // namespace sqi
SQRefCounted::~SQRefCounted() {
    if (_weakref) {
        _weakref->_obj._type = OT_NULL;
        _weakref->_obj._unVal.raw = 0;
    }
}
namespace sqi {

const char* typeName(SQObjectType t) {
    switch (t) {
        case OT_NULL:
            return "null";
        case OT_INTEGER:
            return "integer";
        case OT_FLOAT:
            return "float";
        case OT_BOOL:
            return "bool";
        case OT_STRING:
            return "string";
        case OT_TABLE:
            return "table";
        case OT_ARRAY:
            return "array";
        case OT_USERDATA:
            return "userdata";
        case OT_CLOSURE:
        case OT_NATIVECLOSURE:
            return "function";
        case OT_GENERATOR:
            return "generator";
        case OT_USERPOINTER:
            return "userpointer";
        case OT_THREAD:
            return "thread";
        case OT_FUNCPROTO:
            return "function";
        case OT_CLASS:
            return "class";
        case OT_INSTANCE:
            return "instance";
        case OT_WEAKREF:
            return "weakref";
    }
    return "unknown";
}

namespace {
inline uint64_t load64(const char* p) {
    uint64_t w;
    memcpy(&w, p, 8);
    return w;
}
inline uint64_t mixWord(uint64_t h, uint64_t w) {
    h ^= w;
    h *= 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}
}  // namespace

SQHash hashString(const char* s, SQInteger len) {
    // Eight bytes a step. Strings up to 64 bytes are hashed whole; longer ones
    // hash eight words spread over them plus the last word, so building a string
    // piece by piece does not hash every intermediate result in full. Equal
    // hashes are always confirmed by comparing the bytes.
    uint64_t h = 0xCBF29CE484222325ull ^ uint64_t(len);
    if (len <= 64) {
        SQInteger i = 0;
        for (; i + 8 <= len; i += 8) h = mixWord(h, load64(s + i));
        if (i < len) {
            uint64_t w = 0;
            memcpy(&w, s + i, size_t(len - i));
            h = mixWord(h, w);
        }
    } else {
        SQInteger step = (len - 8) / 8;
        for (SQInteger k = 0; k < 8; ++k) h = mixWord(h, load64(s + k * step));
        h = mixWord(h, load64(s + len - 8));
    }
    h *= 0xff51afd7ed558ccdull;
    return uint32_t(h ^ (h >> 32));
}

SQHash hashKey(const SQObject& o) {
    switch (o._type) {
        case OT_STRING:
            return o._unVal.pString->_hash;
        case OT_FLOAT: {
            uint32_t bits;
            memcpy(&bits, &o._unVal.fFloat, 4);
            return SQHash(bits) * 0x9E3779B97F4A7C15ull;
        }
        default: {
            SQHash x = SQHash(o._unVal.raw);
            x ^= x >> 33;
            x *= 0xff51afd7ed558ccdull;
            x ^= x >> 33;
            return x;
        }
    }
}

static inline bool keyEq(const SQObject& a, const SQObject& b) {
    if (a._type != b._type) return false;
    if (a._type == OT_FLOAT) return a._unVal.fFloat == b._unVal.fFloat;
    if (a._type == OT_NULL) return true;
    return a._unVal.raw == b._unVal.raw;
}

bool isFalse(const SQObject& o) {
    switch (o._type) {
        case OT_NULL:
            return true;
        case OT_INTEGER:
        case OT_BOOL:
            return o._unVal.nInteger == 0;
        case OT_FLOAT:
            return o._unVal.fFloat == 0.0f;
        default:
            return false;
    }
}

ObjPtr toStringRaw(SharedState* ss, const SQObject& o) {
    char buf[96];
    switch (o._type) {
        case OT_STRING:
            return ObjPtr(o);
        case OT_INTEGER:
            return ss->str(buf, formatInteger(buf, o._unVal.nInteger));
        case OT_FLOAT:
            snprintf(buf, sizeof(buf), "%g", (double)o._unVal.fFloat);
            break;
        case OT_BOOL:
            return ss->str(o._unVal.nInteger ? "true" : "false");
        case OT_NULL:
            return ss->str("null");
        default:
            snprintf(buf, sizeof(buf), "(%s : %p)", typeName(o._type), (void*)o._unVal.pRefCounted);
            break;
    }
    return ss->str(buf);
}

// ---------------------------------------------------------------- strings
namespace {
SQString* allocString(SharedState* ss, SQInteger len) {
    void* mem = sq_malloc(SQString::allocSize(len));
    if (!mem) throw std::bad_alloc();
    SQString* str = new (mem) SQString();
    str->_ss = ss;
    str->_len = len;
    str->val()[len] = 0;
    return str;
}
void freeString(SQString* s) {
    SQInteger len = s->_len;
    s->~SQString();
    sq_free(s, SQString::allocSize(len));
}
}  // namespace

SQString* SharedState::findString(SQHash h, const char* s, SQInteger len) const {
    if (!_strbuckets) return nullptr;
    for (SQString* p = _strings[h & (_strbuckets - 1)]; p; p = p->_nextInChain)
        if (p->_hash == h && p->_len == len && memcmp(p->val(), s, len) == 0) return p;
    return nullptr;
}

void SharedState::addString(SQString* str) {
    if (_nstrings >= _strbuckets) {
        SQInteger nb = _strbuckets ? _strbuckets * 2 : 256;
        SQString** nt = static_cast<SQString**>(sq_malloc(nb * sizeof(SQString*)));
        if (!nt) {
            freeString(str);
            throw std::bad_alloc();
        }
        memset(nt, 0, nb * sizeof(SQString*));
        for (SQInteger i = 0; i < _strbuckets; i++) {
            SQString* p = _strings[i];
            while (p) {
                SQString* nx = p->_nextInChain;
                p->_nextInChain = nt[p->_hash & (nb - 1)];
                nt[p->_hash & (nb - 1)] = p;
                p = nx;
            }
        }
        sq_free(_strings, _strbuckets * sizeof(SQString*));
        _strings = nt;
        _strbuckets = nb;
    }
    SQString*& head = _strings[str->_hash & (_strbuckets - 1)];
    str->_nextInChain = head;
    head = str;
    _nstrings++;
}

SQString* SharedState::intern(const char* s, SQInteger len) {
    SQHash h = hashString(s, len);
    if (SQString* p = findString(h, s, len)) return p;
    SQString* str = allocString(this, len);
    str->_hash = h;
    memcpy(str->val(), s, len);
    addString(str);
    return str;
}

SQString* SharedState::concat(const char* a, SQInteger la, const char* b, SQInteger lb) {
    SQInteger n = la + lb;
    char small[256];
    if (n <= SQInteger(sizeof(small))) {
        memcpy(small, a, la);
        memcpy(small + la, b, lb);
        return intern(small, n);
    }
    // Long results are mostly new: build the string object itself and drop it
    // when an equal one exists.
    SQString* str = allocString(this, n);
    memcpy(str->val(), a, la);
    memcpy(str->val() + la, b, lb);
    str->_hash = hashString(str->val(), n);
    if (SQString* p = findString(str->_hash, str->val(), n)) {
        freeString(str);
        return p;
    }
    addString(str);
    return str;
}

SQInteger formatInteger(char* buf, SQInteger i) {
    char tmp[kIntegerTextMax];
    char* e = tmp + sizeof(tmp);
    char* p = e;
    SQUnsignedInteger u = i < 0 ? SQUnsignedInteger(0) - SQUnsignedInteger(i) : SQUnsignedInteger(i);
    do {
        *--p = char('0' + u % 10);
        u /= 10;
    } while (u);
    if (i < 0) *--p = '-';
    SQInteger n = e - p;
    memcpy(buf, p, n);
    return n;
}

void SharedState::removeString(SQString* s) {
    SQString** pp = &_strings[s->_hash & (_strbuckets - 1)];
    while (*pp) {
        if (*pp == s) {
            *pp = s->_nextInChain;
            _nstrings--;
            return;
        }
        pp = &(*pp)->_nextInChain;
    }
}

}  // namespace sqi

void SQString::release() {
    _ss->removeString(this);
    sqi::freeString(this);
}

void SQWeakRef::release() {
    if (sqi::isRef(_obj._type)) _obj._unVal.pRefCounted->_weakref = nullptr;
    sqi::destroy(this);
}

namespace sqi {

SQWeakRef* getWeakRef(SharedState*, const SQObject& o) {
    RefCounted* r = o._unVal.pRefCounted;
    if (r->_weakref) return r->_weakref;
    SQWeakRef* w = make<SQWeakRef>();
    w->_obj = o;
    r->_weakref = w;
    return w;
}

// ---------------------------------------------------------------- collectables
Collectable::Collectable(SharedState* ss) : _ss(ss) { ss->addToChain(this); }
Collectable::~Collectable() { _ss->removeFromChain(this); }

void SharedState::addToChain(Collectable* r) {
    r->_gcnext = _gcchain;
    r->_gcprev = nullptr;
    if (_gcchain) _gcchain->_gcprev = r;
    _gcchain = r;
}
void SharedState::removeFromChain(Collectable* r) {
    if (r->_gcprev)
        r->_gcprev->_gcnext = r->_gcnext;
    else if (_gcchain == r)
        _gcchain = r->_gcnext;
    if (r->_gcnext) r->_gcnext->_gcprev = r->_gcprev;
    r->_gcprev = r->_gcnext = nullptr;
}

void markObj(const SQObject& o, Vec<Collectable*>& st) {
    switch (o._type) {
        case OT_TABLE:
        case OT_ARRAY:
        case OT_USERDATA:
        case OT_CLOSURE:
        case OT_NATIVECLOSURE:
        case OT_GENERATOR:
        case OT_THREAD:
        case OT_CLASS:
        case OT_INSTANCE: {
            Collectable* r = static_cast<Collectable*>(o._unVal.pRefCounted);
            if (!r->_marked) {
                r->_marked = true;
                st.push(r);
            }
            break;
        }
        case OT_WEAKREF:
            break;  // weak: does not keep its target alive
        default:
            break;
    }
}

SQInteger SharedState::collect() {
    Vec<Collectable*> st;
    for (Collectable* r = _gcchain; r; r = r->_gcnext) r->_marked = false;
    markObj(_root, st);
    markObj(_registry, st);
    markObj(_consts, st);
    ObjPtr* delegs[] = {&_tableDeleg,     &_arrayDeleg,  &_stringDeleg, &_numberDeleg,   &_closureDeleg,
                        &_generatorDeleg, &_threadDeleg, &_classDeleg,  &_instanceDeleg, &_weakrefDeleg};
    for (ObjPtr* d : delegs) markObj(*d, st);
    if (_refs) {
        _refs->_marked = true;
        st.push(_refs);
    }
    if (_rootvm) {
        _rootvm->_marked = true;
        st.push(_rootvm);
    }
    while (st.size() > 0) {
        Collectable* r = st.back();
        st.pop();
        r->mark(st);
    }
    Vec<Collectable*> dead;
    for (Collectable* r = _gcchain; r; r = r->_gcnext)
        if (!r->_marked) dead.push(r);
    for (SQInteger i = 0; i < dead.size(); i++) dead[i]->_refs++;
    for (SQInteger i = 0; i < dead.size(); i++) dead[i]->finalize();
    SQInteger n = dead.size();
    for (SQInteger i = 0; i < dead.size(); i++) {
        if (--dead[i]->_refs == 0) dead[i]->release();
    }
    return n;
}

SharedState::~SharedState() { sq_free(_strings, _strbuckets * sizeof(SQString*)); }

}  // namespace sqi

using sqi::ObjPtr;

void SQDelegable::setDelegate(SQTable* t) {
    if (t) t->_refs++;
    SQTable* old = _delegate;
    _delegate = t;
    if (old && --old->_refs == 0) old->release();
}

// ---------------------------------------------------------------- table
SQTable::SQTable(sqi::SharedState* ss, SQInteger hint) : SQDelegable(ss) {
    if (hint > 0) {
        SQInteger nb = 4;
        while (nb < hint) nb <<= 1;
        rehash(nb);
        _nodes.reserve(hint);
    }
}
SQInteger SQTable::sNoBucket[1] = {-1};
SQTable::~SQTable() {
    if (_nbuckets) sq_free(_buckets, _nbuckets * sizeof(SQInteger));
}
void SQTable::release() { sqi::destroy(this); }
void SQTable::finalize() {
    clear();
    setDelegate(nullptr);
}
void SQTable::mark(sqi::Vec<sqi::Collectable*>& st) {
    for (SQInteger i = 0; i < _nodes.size(); i++) {
        sqi::markObj(_nodes[i].key, st);
        sqi::markObj(_nodes[i].val, st);
    }
    if (_delegate && !_delegate->_marked) {
        _delegate->_marked = true;
        st.push(_delegate);
    }
}
void SQTable::rehash(SQInteger nb) {
    SQInteger* b = static_cast<SQInteger*>(sq_malloc(nb * sizeof(SQInteger)));
    if (!b) throw std::bad_alloc();
    for (SQInteger i = 0; i < nb; i++) b[i] = -1;
    for (SQInteger i = 0; i < _nodes.size(); i++) {
        SQInteger h = SQInteger(sqi::hashKey(_nodes[i].key) & SQHash(nb - 1));
        _nodes[i].next = b[h];
        b[h] = i;
    }
    if (_nbuckets) sq_free(_buckets, _nbuckets * sizeof(SQInteger));
    _buckets = b;
    _nbuckets = nb;
    _mask = SQHash(nb - 1);
}
void SQTable::spreadKeys() {
    SQInteger n = _nodes.size();
    if (n < 2) return;
    constexpr SQInteger kMaxBuckets = 1024;
    SQInteger nb = 4;
    while (nb < n * 2) nb <<= 1;
    for (; nb <= kMaxBuckets; nb <<= 1) {
        if (nb != _nbuckets) rehash(nb);
        bool shared = false;
        for (SQInteger i = 0; i < n && !shared; i++) shared = _nodes[i].next >= 0;
        if (!shared) return;
    }
}
SQInteger SQTable::findOther(const SQObject& key) const {
    if (!_nbuckets) return -1;
    SQInteger i = _buckets[sqi::hashKey(key) & SQHash(_nbuckets - 1)];
    while (i >= 0) {
        if (sqi::keyEq(_nodes[i].key, key)) return i;
        i = _nodes[i].next;
    }
    return -1;
}
void SQTable::newSlot(const SQObject& key, const SQObject& val) {
    SQInteger i = find(key);
    if (i >= 0) {
        _nodes[i].val = val;
        return;
    }
    if (_nodes.size() >= _nbuckets) rehash(_nbuckets ? _nbuckets * 2 : 4);
    SQInteger h = SQInteger(sqi::hashKey(key) & SQHash(_nbuckets - 1));
    auto inNodes = [this](const void* p) {
        return p >= static_cast<const void*>(_nodes.d) && p < static_cast<const void*>(_nodes.d + _nodes.n);
    };
    if (inNodes(&key) || inNodes(&val)) {
        // growing the node array would move the arguments: copy them first
        Node n;
        n.key = key;
        n.val = val;
        n.next = _buckets[h];
        _nodes.push(n);
    } else {
        Node& n = _nodes.emplace();
        n.key = key;
        n.val = val;
        n.next = _buckets[h];
    }
    _buckets[h] = _nodes.size() - 1;
}
bool SQTable::remove(const SQObject& key) {
    SQInteger i = find(key);
    if (i < 0) return false;
    auto unlink = [this](SQInteger idx) {
        SQInteger h = SQInteger(sqi::hashKey(_nodes[idx].key) & SQHash(_nbuckets - 1));
        SQInteger* pp = &_buckets[h];
        while (*pp != idx) pp = &_nodes[*pp].next;
        *pp = _nodes[idx].next;
    };
    unlink(i);
    SQInteger last = _nodes.size() - 1;
    if (i != last) {
        // move the last node into the hole
        SQInteger h = SQInteger(sqi::hashKey(_nodes[last].key) & SQHash(_nbuckets - 1));
        SQInteger* pp = &_buckets[h];
        while (*pp != last) pp = &_nodes[*pp].next;
        *pp = i;
        std::swap(_nodes[i], _nodes[last]);
    }
    _nodes.pop();
    return true;
}
void SQTable::clear() {
    sqi::Vec<Node> old;
    std::swap(old.d, _nodes.d);
    std::swap(old.n, _nodes.n);
    std::swap(old.cap, _nodes.cap);
    for (SQInteger i = 0; i < _nbuckets; i++) _buckets[i] = -1;
}
SQTable* SQTable::clone() const {
    SQTable* t = sqi::make<SQTable>(_ss, _nodes.size());
    for (SQInteger i = 0; i < _nodes.size(); i++) t->newSlot(_nodes[i].key, _nodes[i].val);
    t->setDelegate(_delegate);
    return t;
}

// ---------------------------------------------------------------- array
void SQArray::release() { sqi::destroy(this); }
void SQArray::mark(sqi::Vec<sqi::Collectable*>& st) {
    for (SQInteger i = 0; i < _values.size(); i++) sqi::markObj(_values[i], st);
}

// ---------------------------------------------------------------- functions
void SQFunctionProto::release() { sqi::destroy(this); }
SQInteger SQFunctionProto::lineAt(SQInteger pc) const {
    SQInteger line = 0;
    for (SQInteger i = 0; i < _lines.size(); i++) {
        if (_lines[i].pc > pc) break;
        line = _lines[i].line;
    }
    return line;
}

SQClosure::SQClosure(sqi::SharedState* ss, SQFunctionProto* p)
    : Collectable(ss),
      _proto(OT_FUNCPROTO, p),
      _code(p->_code.d),
      _literals(p->_literals.d),
      _hints(p->_hints.d),
      _stacksize(p->_stacksize),
      _callShape(callShape(p->_generator ? -1 : p->_nparams, p->_stacksize)) {}
void SQClosure::release() { sqi::destroy(this); }
void SQClosure::mark(sqi::Vec<sqi::Collectable*>& st) {
    for (SQInteger i = 0; i < _free.size(); i++) sqi::markObj(_free[i], st);
    for (SQInteger i = 0; i < _defaults.size(); i++) sqi::markObj(_defaults[i], st);
    sqi::markObj(_base, st);
}

namespace sqi {
SQClosure* newClosure(SharedState* ss, SQFunctionProto* p) { return make<SQClosure>(ss, p); }
}  // namespace sqi

void SQNativeClosure::release() { sqi::destroy(this); }
void SQNativeClosure::mark(sqi::Vec<sqi::Collectable*>& st) {
    for (SQInteger i = 0; i < _free.size(); i++) sqi::markObj(_free[i], st);
}

SQUserData::SQUserData(sqi::SharedState* ss, SQInteger size) : SQDelegable(ss), _size(size) {
    _data = size > 0 ? sq_malloc(size) : nullptr;
    if (size > 0 && !_data) throw std::bad_alloc();
    if (_data) memset(_data, 0, size);
}
SQUserData::~SQUserData() { sq_free(_data, _size); }
void SQUserData::release() {
    if (_hook) _hook(_data, _size);
    _hook = nullptr;
    sqi::destroy(this);
}
void SQUserData::mark(sqi::Vec<sqi::Collectable*>& st) {
    if (_delegate && !_delegate->_marked) {
        _delegate->_marked = true;
        st.push(_delegate);
    }
}

// ---------------------------------------------------------------- classes
SQClass::SQClass(sqi::SharedState* ss, SQClass* base) : Collectable(ss) {
    _base = base;
    _members = sqi::make<SQTable>(ss);
    _members->_refs++;
    if (base) {
        base->_refs++;
        for (SQInteger i = 0; i < base->_members->_nodes.size(); i++)
            _members->newSlot(base->_members->_nodes[i].key, base->_members->_nodes[i].val);
        _defaults = base->_defaults;
        _methods = base->_methods;
        for (int i = 0; i < sqi::MT_LAST; i++) _metas[i] = base->_metas[i];
        _typetag = base->_typetag;
        _udsize = base->_udsize;
        _hook = base->_hook;
        _constructor = base->_constructor;
    }
}
SQClass::~SQClass() {}
void SQClass::release() {
    finalize();
    if (_members && --_members->_refs == 0) _members->release();
    _members = nullptr;
    sqi::destroy(this);
}
void SQClass::finalize() {
    _ss->forgetMembers(this);
    if (_members) _members->clear();
    _defaults.clear();
    _methods.clear();
    for (int i = 0; i < sqi::MT_LAST; i++) _metas[i].null();
    _attrs.null();
    SQClass* b = _base;
    _base = nullptr;
    if (b && --b->_refs == 0) b->release();
}
void SQClass::mark(sqi::Vec<sqi::Collectable*>& st) {
    if (_base && !_base->_marked) {
        _base->_marked = true;
        st.push(_base);
    }
    if (_members && !_members->_marked) {
        _members->_marked = true;
        st.push(_members);
    }
    for (SQInteger i = 0; i < _defaults.size(); i++) {
        sqi::markObj(_defaults[i].val, st);
        sqi::markObj(_defaults[i].attrs, st);
    }
    for (SQInteger i = 0; i < _methods.size(); i++) {
        sqi::markObj(_methods[i].val, st);
        sqi::markObj(_methods[i].attrs, st);
    }
    for (int i = 0; i < sqi::MT_LAST; i++) sqi::markObj(_metas[i], st);
    sqi::markObj(_attrs, st);
}
bool SQClass::get(const SQObject& key, ObjPtr& out) const {
    SQInteger n = _members->find(key);
    if (n < 0) return false;
    SQInteger i = _integer(_members->_nodes[n].val);
    out = sqi::realValue((i & 1) ? _methods[i >> 1].val : _defaults[i >> 1].val);
    return true;
}
bool SQClass::newSlot(const SQObject& key, const SQObject& val, bool bstatic) {
    ObjPtr idx;
    sqi::SharedState* ss = _ss;
    if (_members->get(key, idx)) {
        SQInteger i = _integer(idx);
        if (i & 1)
            _methods[i >> 1].val = val;
        else
            _defaults[i >> 1].val = val;
    } else {
        bool isMethod = bstatic || val._type == OT_CLOSURE || val._type == OT_NATIVECLOSURE;
        if (isMethod) {
            _methods.push({ObjPtr(val), ObjPtr()});
            _members->newSlot(key, ObjPtr(((_methods.size() - 1) << 1) | 1));
        } else {
            _defaults.push({ObjPtr(val), ObjPtr()});
            _members->newSlot(key, ObjPtr((_defaults.size() - 1) << 1));
        }
        _members->get(key, idx);
    }
    if (key._type == OT_STRING) {
        for (int m = 0; m < sqi::MT_LAST; m++)
            if (_string(ss->_metaNames[m]) == key._unVal.pString) _metas[m] = val;
        if (_string(ss->_constructorName) == key._unVal.pString) _constructor = _integer(idx);
    }
    return true;
}

SQInstance::SQInstance(sqi::SharedState* ss, SQClass* c) : SQDelegable(ss) {
    _class = c;
    c->_refs++;
    SQInteger n = c->_defaults.size();
    _nvalues = n;
    ObjPtr* v = values();
    const sqi::ClassMember* d = c->_defaults.d;
    for (SQInteger i = 0; i < n; i++) new (&v[i]) ObjPtr(d[i].val);
}
SQInstance* SQInstance::create(sqi::SharedState* ss, SQClass* c) {
    if (!c->_locked) {
        // No members are added from now on: the lookups of every instance
        // get one node per chain.
        c->_locked = true;
        c->_members->spreadKeys();
    }
    SQInteger n = c->_defaults.size();
    void* p = sq_malloc(sizeof(SQInstance) + n * sizeof(ObjPtr));
    if (!p) throw std::bad_alloc();
    SQInstance* in = new (p) SQInstance(ss, c);
    if (c->_udsize > 0) {
        in->_ud = sq_malloc(c->_udsize);
        if (!in->_ud) {
            in->release();
            throw std::bad_alloc();
        }
        memset(in->_ud, 0, c->_udsize);
        in->_udsize = c->_udsize;
        in->_up = in->_ud;
    }
    return in;
}
SQInstance::~SQInstance() { sq_free(_ud, _udsize); }
void SQInstance::release() {
    if (_hook) {
        SQRELEASEHOOK h = _hook;
        _hook = nullptr;
        h(_up, 0);
    }
    finalize();
    SQInteger n = _nvalues;
    ObjPtr* v = values();
    for (SQInteger i = 0; i < n; i++) v[i].~ObjPtr();
    this->~SQInstance();
    sq_free(this, sizeof(SQInstance) + n * sizeof(ObjPtr));
}
void SQInstance::finalize() {
    ObjPtr* v = values();
    for (SQInteger i = 0; i < _nvalues; i++) v[i].null();
    SQClass* c = _class;
    _class = nullptr;
    if (c && --c->_refs == 0) c->release();
    setDelegate(nullptr);
}
void SQInstance::mark(sqi::Vec<sqi::Collectable*>& st) {
    if (_class && !_class->_marked) {
        _class->_marked = true;
        st.push(_class);
    }
    const ObjPtr* v = values();
    for (SQInteger i = 0; i < _nvalues; i++) sqi::markObj(v[i], st);
}

SQInteger SQInstance::findMember(const SQObject& key) const {
    const SQClass* c = _class;
    if (!c) return -1;
    const SQTable* t = c->_members;
    SQInteger n = t->find(key);
    if (n < 0) return -1;
    SQInteger index = t->_nodes.d[n].val._unVal.nInteger;
    if (key._type == OT_STRING) {
        sqi::MemberCache& mc =
            _ss->_memberCache[key._unVal.pString->_hash & (sqi::SharedState::kMemberCacheSize - 1)];
        mc.key = key._unVal.pString;
        mc.cls = c;
        mc.index = index;
    }
    return index;
}

void SQGenerator::release() { sqi::destroy(this); }
void SQGenerator::mark(sqi::Vec<sqi::Collectable*>& st) {
    sqi::markObj(_closure, st);
    for (SQInteger i = 0; i < _stack.size(); i++) sqi::markObj(_stack[i], st);
}
