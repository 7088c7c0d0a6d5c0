#include "squirrel/sqstdrex.h"

#include <cctype>
#include <cstring>
#include <new>

#include "squirrel/sqstdstring.h"

namespace sqstd_rex {

namespace {

// Native frames a single match may stack up (about three per entered group
// or group repetition, a few hundred bytes each); deeper matches fail instead
// of exhausting the stack of whichever thread runs the script.
constexpr int kMaxMatchDepth = 2000;
// Backtracking budget per match or search call; pathological patterns such as
// (a|a)*b give up instead of running for hours.
constexpr long kMaxSteps = 4000000;
// Parenthesis nesting the parser accepts (it recurses once per level).
constexpr int kMaxGroupNesting = 200;
constexpr int kMaxRepeatCount = 0xFFFF;

bool isWordChar(unsigned char c) { return std::isalnum(c) || c == '_'; }

}  // namespace

struct Program::Cont {
    enum Kind { Seq, GroupEnd, RepeatNext, Final };
    Kind kind = Final;
    const Cont* next = nullptr;
    int seq = -1;
    size_t idx = 0;
    int group = -1;
    const char* start = nullptr;
    const Node* rep = nullptr;
    int count = 0;
};

struct Program::Parser {
    Program& prog;
    const unsigned char* p;
    const unsigned char* end;
    const char* error = nullptr;
    int groups = 1;  // group 0 is the whole match
    int nesting = 0;

    bool fail(const char* msg) {
        if (error == nullptr) error = msg;
        return false;
    }
    bool atEnd() const { return p >= end; }

    int addNode(const Node& n) {
        prog.nodes_.push_back(n);
        return static_cast<int>(prog.nodes_.size()) - 1;
    }
    int addSet(const Set& s) {
        prog.sets_.push_back(s);
        return static_cast<int>(prog.sets_.size()) - 1;
    }

    // Fills the set for a class escape letter; false when the letter is not one.
    static bool classEscape(unsigned char c, Set& s) {
        int (*pred)(int) = nullptr;
        bool negate = std::isupper(c) != 0;
        switch (std::tolower(c)) {
            case 'a':
                pred = std::isalpha;
                break;
            case 's':
                pred = std::isspace;
                break;
            case 'd':
                pred = std::isdigit;
                break;
            case 'x':
                pred = std::isxdigit;
                break;
            case 'c':
                pred = std::iscntrl;
                break;
            case 'p':
                pred = std::ispunct;
                break;
            case 'w':
                break;
            default:
                return false;
        }
        // \l and \u are the lower- and upper-case letter classes, not a negated pair.
        for (int ch = 0; ch < 256; ++ch) {
            bool in = pred ? pred(ch) != 0 : isWordChar(static_cast<unsigned char>(ch));
            if (negate ? !in : in) s.bits[ch] = true;
        }
        return true;
    }
    static bool caseEscape(unsigned char c, Set& s) {
        if (c != 'l' && c != 'u') return false;
        for (int ch = 0; ch < 256; ++ch) {
            if (c == 'l' ? std::islower(ch) : std::isupper(ch)) s.bits[ch] = true;
        }
        return true;
    }
    static unsigned char controlEscape(unsigned char c) {
        switch (c) {
            case 't':
                return '\t';
            case 'n':
                return '\n';
            case 'r':
                return '\r';
            case 'f':
                return '\f';
            case 'v':
                return '\v';
            default:
                return c;
        }
    }

    // Parses alternatives up to ')' or the end into the group node.
    bool parseAlternatives(int groupNode) {
        for (;;) {
            int seq = static_cast<int>(prog.seqs_.size());
            prog.seqs_.emplace_back();
            prog.nodes_[groupNode].alts.push_back(seq);
            if (!parseSequence(seq)) return false;
            if (!atEnd() && *p == '|') {
                ++p;
                continue;
            }
            return true;
        }
    }

    bool parseSequence(int seq) {
        while (!atEnd() && *p != '|' && *p != ')') {
            int atom = -1;
            bool quantifiable = true;
            if (!parseAtom(atom, quantifiable)) return false;
            if (!atEnd() && (*p == '*' || *p == '+' || *p == '?' || *p == '{')) {
                if (!quantifiable) return fail("nothing to repeat");
                Node rep;
                rep.op = Op::Repeat;
                if (!parseQuantifier(rep)) return false;
                if (!atEnd() && (*p == '*' || *p == '+' || *p == '?' || *p == '{')) {
                    return fail("nested quantifier");
                }
                int childSeq = static_cast<int>(prog.seqs_.size());
                prog.seqs_.push_back({atom});
                rep.child = childSeq;
                atom = addNode(rep);
            }
            prog.seqs_[seq].push_back(atom);
        }
        return true;
    }

    bool parseNumber(int& out) {
        if (atEnd() || !std::isdigit(*p)) return fail("expected number");
        long v = 0;
        while (!atEnd() && std::isdigit(*p)) {
            v = v * 10 + (*p - '0');
            if (v > kMaxRepeatCount) return fail("repetition count too large");
            ++p;
        }
        out = static_cast<int>(v);
        return true;
    }

    bool parseQuantifier(Node& rep) {
        unsigned char c = *p++;
        switch (c) {
            case '*':
                rep.min = 0, rep.max = -1;
                return true;
            case '+':
                rep.min = 1, rep.max = -1;
                return true;
            case '?':
                rep.min = 0, rep.max = 1;
                return true;
            default:
                break;
        }
        if (!parseNumber(rep.min)) return false;
        rep.max = rep.min;
        if (!atEnd() && *p == ',') {
            ++p;
            rep.max = -1;
            if (!atEnd() && *p != '}') {
                if (!parseNumber(rep.max)) return false;
                if (rep.max < rep.min) return fail("invalid repetition range");
            }
        }
        if (atEnd() || *p != '}') return fail("expected '}'");
        ++p;
        return true;
    }

    bool parseClass(int& atom) {
        Set s;
        bool negate = false;
        if (!atEnd() && *p == '^') {
            negate = true;
            ++p;
        }
        if (!atEnd() && *p == ']') return fail("empty class");
        for (;;) {
            if (atEnd()) return fail("expected ']'");
            unsigned char c = *p++;
            if (c == ']') break;
            if (c == '\\') {
                if (atEnd()) return fail("expected ']'");
                unsigned char e = *p++;
                if (classEscape(e, s) || caseEscape(e, s)) continue;
                c = controlEscape(e);
            }
            if (end - p >= 2 && *p == '-' && p[1] != ']') {
                ++p;
                unsigned char hi = *p++;
                if (hi == '\\') {
                    if (atEnd()) return fail("expected ']'");
                    hi = controlEscape(*p++);
                }
                if (hi < c) return fail("invalid range");
                for (int ch = c; ch <= hi; ++ch) s.bits[ch] = true;
                continue;
            }
            s.bits[c] = true;
        }
        if (negate) {
            for (bool& b : s.bits) b = !b;
        }
        Node n;
        n.op = Op::Set;
        n.set = addSet(s);
        atom = addNode(n);
        return true;
    }

    bool parseAtom(int& atom, bool& quantifiable) {
        unsigned char c = *p++;
        Node n;
        switch (c) {
            case '(': {
                if (++nesting > kMaxGroupNesting) return fail("too many nested groups");
                n.op = Op::Group;
                if (end - p >= 2 && p[0] == '?' && p[1] == ':') {
                    p += 2;
                } else {
                    n.group = groups++;
                }
                atom = addNode(n);
                if (!parseAlternatives(atom)) return false;
                if (atEnd() || *p != ')') return fail("expected ')'");
                ++p;
                --nesting;
                return true;
            }
            case '[':
                return parseClass(atom);
            case '.':
                n.op = Op::Any;
                break;
            case '^':
                n.op = Op::Bol;
                quantifiable = false;
                break;
            case '$':
                n.op = Op::Eol;
                quantifiable = false;
                break;
            case '*':
            case '+':
            case '?':
            case '{':
                return fail("nothing to repeat");
            case '\\': {
                if (atEnd()) return fail("trailing '\\'");
                unsigned char e = *p++;
                Set s;
                if (e == 'b' || e == 'B') {
                    n.op = e == 'b' ? Op::WordBoundary : Op::NotWordBoundary;
                    quantifiable = false;
                } else if (classEscape(e, s) || caseEscape(e, s)) {
                    n.op = Op::Set;
                    n.set = addSet(s);
                } else {
                    n.op = Op::Char;
                    n.ch = controlEscape(e);
                }
                break;
            }
            default:
                n.op = Op::Char;
                n.ch = c;
                break;
        }
        atom = addNode(n);
        return true;
    }
};

bool Program::compile(const char* pattern, size_t length, const char*& error) {
    nodes_.clear();
    seqs_.clear();
    sets_.clear();
    captures_.clear();
    Parser parser{*this, reinterpret_cast<const unsigned char*>(pattern),
                  reinterpret_cast<const unsigned char*>(pattern) + length};
    Node rootGroup;
    rootGroup.op = Op::Group;
    rootGroup.group = 0;
    int rootNode = parser.addNode(rootGroup);
    root_ = static_cast<int>(seqs_.size());
    seqs_.push_back({rootNode});
    bool ok = parser.parseAlternatives(rootNode);
    if (ok && !parser.atEnd()) ok = parser.fail("unexpected ')'");
    if (!ok) {
        error = parser.error;
        nodes_.clear();
        seqs_.clear();
        sets_.clear();
        root_ = -1;
        return false;
    }
    captures_.assign(static_cast<size_t>(parser.groups), Span{});
    return true;
}

bool Program::isWordAt(const char* p) const {
    return p >= textBegin_ && p < textEnd_ && isWordChar(static_cast<unsigned char>(*p));
}

bool Program::single(const Node& n, const char* p) const {
    if (p >= textEnd_) return false;
    unsigned char c = static_cast<unsigned char>(*p);
    switch (n.op) {
        case Op::Char:
            return c == n.ch;
        case Op::Any:
            return true;
        case Op::Set:
            return sets_[static_cast<size_t>(n.set)].bits[c];
        default:
            return false;
    }
}

bool Program::matchSeq(int seq, size_t idx, const char* p, const Cont* k, int depth) {
    if (aborted_ || ++steps_ > kMaxSteps || depth > kMaxMatchDepth) {
        aborted_ = true;
        return false;
    }
    const std::vector<int>& s = seqs_[static_cast<size_t>(seq)];
    while (idx < s.size()) {
        const Node& n = nodes_[static_cast<size_t>(s[idx])];
        switch (n.op) {
            case Op::Char:
            case Op::Any:
            case Op::Set:
                if (!single(n, p)) return false;
                ++p;
                ++idx;
                continue;
            case Op::Bol:
                if (p != textBegin_) return false;
                ++idx;
                continue;
            case Op::Eol:
                if (p != textEnd_) return false;
                ++idx;
                continue;
            case Op::WordBoundary:
            case Op::NotWordBoundary: {
                bool boundary = isWordAt(p - 1) != isWordAt(p);
                if (boundary != (n.op == Op::WordBoundary)) return false;
                ++idx;
                continue;
            }
            case Op::Group: {
                Cont after;
                after.kind = Cont::Seq;
                after.next = k;
                after.seq = seq;
                after.idx = idx + 1;
                for (int alt : n.alts) {
                    Cont close;
                    close.kind = Cont::GroupEnd;
                    close.next = &after;
                    close.group = n.group;
                    close.start = p;
                    if (matchSeq(alt, 0, p, &close, depth + 1)) return true;
                    if (aborted_) return false;
                }
                return false;
            }
            case Op::Repeat: {
                const std::vector<int>& childSeq = seqs_[static_cast<size_t>(n.child)];
                const Node& child = nodes_[static_cast<size_t>(childSeq[0])];
                if (child.op == Op::Char || child.op == Op::Any || child.op == Op::Set) {
                    // Single-character repetition: count greedily, then give back one
                    // at a time, without a native frame per character.
                    long count = 0;
                    while ((n.max < 0 || count < n.max) && single(child, p + count)) ++count;
                    if (count < n.min) return false;
                    for (long c = count; c >= n.min; --c) {
                        if (matchSeq(seq, idx + 1, p + c, k, depth + 1)) return true;
                        if (aborted_) return false;
                    }
                    return false;
                }
                Cont after;
                after.kind = Cont::Seq;
                after.next = k;
                after.seq = seq;
                after.idx = idx + 1;
                return repeatFrom(n, 0, p, nullptr, &after, depth + 1);
            }
        }
    }
    return runCont(k, p, depth + 1);
}

bool Program::repeatFrom(const Node& rep, int count, const char* p, const char* lastStart, const Cont* k,
                         int depth) {
    if (aborted_ || ++steps_ > kMaxSteps || depth > kMaxMatchDepth) {
        aborted_ = true;
        return false;
    }
    // An iteration that consumed nothing cannot make progress; once the
    // minimum is met, stop iterating so patterns like (a*)* terminate.
    bool mayIterate = (rep.max < 0 || count < rep.max) && !(count >= rep.min && lastStart == p && count > 0);
    if (mayIterate) {
        Cont again;
        again.kind = Cont::RepeatNext;
        again.next = k;
        again.rep = &rep;
        again.count = count + 1;
        again.start = p;
        if (matchSeq(rep.child, 0, p, &again, depth + 1)) return true;
        if (aborted_) return false;
    }
    if (count >= rep.min) return runCont(k, p, depth + 1);
    return false;
}

bool Program::runCont(const Cont* k, const char* p, int depth) {
    if (aborted_ || depth > kMaxMatchDepth) {
        aborted_ = true;
        return false;
    }
    switch (k->kind) {
        case Cont::Seq:
            return matchSeq(k->seq, k->idx, p, k->next, depth + 1);
        case Cont::GroupEnd: {
            if (k->group < 0) return runCont(k->next, p, depth + 1);
            Span& slot = captures_[static_cast<size_t>(k->group)];
            Span saved = slot;
            slot = Span{k->start, p};
            if (runCont(k->next, p, depth + 1)) return true;
            slot = saved;
            return false;
        }
        case Cont::RepeatNext: {
            if (p == k->start && k->count > k->rep->min) return false;
            return repeatFrom(*k->rep, k->count, p, k->start, k->next, depth + 1);
        }
        case Cont::Final:
            if (anchoredEnd_ && p != textEnd_) return false;
            matchEnd_ = p;
            return true;
    }
    return false;
}

bool Program::tryAt(const char* p) {
    for (Span& s : captures_) s = Span{};
    Cont final;
    final.kind = Cont::Final;
    return matchSeq(root_, 0, p, &final, 0);
}

bool Program::matchRange(const char* begin, const char* end) {
    if (root_ < 0 || begin == nullptr || end < begin) return false;
    textBegin_ = begin;
    textEnd_ = end;
    anchoredEnd_ = true;
    steps_ = 0;
    aborted_ = false;
    return tryAt(begin);
}

bool Program::searchRange(const char* begin, const char* end, const char** outBegin, const char** outEnd) {
    if (root_ < 0 || begin == nullptr || end < begin) return false;
    textBegin_ = begin;
    textEnd_ = end;
    anchoredEnd_ = false;
    steps_ = 0;
    aborted_ = false;
    for (const char* p = begin; p <= end && !aborted_; ++p) {
        if (tryAt(p)) {
            if (outBegin) *outBegin = p;
            if (outEnd) *outEnd = matchEnd_;
            return true;
        }
    }
    for (Span& s : captures_) s = Span{};
    return false;
}

bool Program::subexp(size_t n, Span& out) const {
    if (n >= captures_.size()) return false;
    out = captures_[n];
    return true;
}

}  // namespace sqstd_rex

// C interface of the engine.

struct SQRex {
    sqstd_rex::Program program;
};

SQRex* sqstd_rex_compile(const SQChar* pattern, const SQChar** error) {
    if (pattern == nullptr) {
        if (error) *error = "null pattern";
        return nullptr;
    }
    auto* exp = new (std::nothrow) SQRex;
    if (exp == nullptr) {
        if (error) *error = "out of memory";
        return nullptr;
    }
    const char* message = nullptr;
    if (!exp->program.compile(pattern, std::strlen(pattern), message)) {
        if (error) *error = message;
        delete exp;
        return nullptr;
    }
    return exp;
}

void sqstd_rex_free(SQRex* exp) { delete exp; }

SQBool sqstd_rex_match(SQRex* exp, const SQChar* text) {
    if (exp == nullptr || text == nullptr) return SQFalse;
    return exp->program.matchRange(text, text + std::strlen(text)) ? SQTrue : SQFalse;
}

SQBool sqstd_rex_search(SQRex* exp, const SQChar* text, const SQChar** out_begin, const SQChar** out_end) {
    if (exp == nullptr || text == nullptr) return SQFalse;
    return sqstd_rex_searchrange(exp, text, text + std::strlen(text), out_begin, out_end);
}

SQBool sqstd_rex_searchrange(SQRex* exp, const SQChar* text_begin, const SQChar* text_end,
                             const SQChar** out_begin, const SQChar** out_end) {
    if (exp == nullptr) return SQFalse;
    return exp->program.searchRange(text_begin, text_end, out_begin, out_end) ? SQTrue : SQFalse;
}

SQInteger sqstd_rex_getsubexpcount(SQRex* exp) {
    return exp == nullptr ? 0 : static_cast<SQInteger>(exp->program.subexpCount());
}

SQBool sqstd_rex_getsubexp(SQRex* exp, SQInteger n, SQRexMatch* subexp) {
    if (exp == nullptr || n < 0 || subexp == nullptr) return SQFalse;
    sqstd_rex::Program::Span span;
    if (!exp->program.subexp(static_cast<size_t>(n), span)) return SQFalse;
    subexp->begin = span.begin;
    subexp->len = span.begin == nullptr ? 0 : span.end - span.begin;
    return SQTrue;
}

bool sqstd_rex_matchrange(SQRex* exp, const char* begin, const char* end) {
    return exp != nullptr && exp->program.matchRange(begin, end);
}
