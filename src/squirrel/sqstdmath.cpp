#include "squirrel/sqstdmath.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

SQFloat mathArg(HSQUIRRELVM v, SQInteger idx) {
    SQFloat f = 0;
    sq_getfloat(v, idx, &f);
    return f;
}

template <double (*Fn)(double)>
SQInteger unary(HSQUIRRELVM v) {
    sq_pushfloat(v, static_cast<SQFloat>(Fn(mathArg(v, 2))));
    return 1;
}

template <double (*Fn)(double, double)>
SQInteger binary(HSQUIRRELVM v) {
    sq_pushfloat(v, static_cast<SQFloat>(Fn(mathArg(v, 2), mathArg(v, 3))));
    return 1;
}

double sqrtD(double x) { return std::sqrt(x); }
double sinD(double x) { return std::sin(x); }
double cosD(double x) { return std::cos(x); }
double asinD(double x) { return std::asin(x); }
double acosD(double x) { return std::acos(x); }
double logD(double x) { return std::log(x); }
double log10D(double x) { return std::log10(x); }
double tanD(double x) { return std::tan(x); }
double atanD(double x) { return std::atan(x); }
double floorD(double x) { return std::floor(x); }
double ceilD(double x) { return std::ceil(x); }
double expD(double x) { return std::exp(x); }
double fabsD(double x) { return std::fabs(x); }
double atan2D(double y, double x) { return std::atan2(y, x); }
double powD(double x, double y) { return std::pow(x, y); }

SQInteger math_srand(HSQUIRRELVM v) {
    SQInteger seed = 0;
    if (SQ_FAILED(sq_getinteger(v, 2, &seed))) return sq_throwerror(v, "invalid param");
    std::srand(static_cast<unsigned int>(seed));
    return 0;
}

SQInteger math_rand(HSQUIRRELVM v) {
    sq_pushinteger(v, std::rand());
    return 1;
}

SQInteger math_abs(HSQUIRRELVM v) {
    SQInteger n = 0;
    sq_getinteger(v, 2, &n);
    // The most negative integer has no positive counterpart; it stays as it is
    // instead of overflowing.
    sq_pushinteger(v, n < 0 && n != INT64_MIN ? -n : n);
    return 1;
}

const SQRegFunction kMathFuncs[] = {
    {"sqrt", unary<sqrtD>, 2, ".n"},     {"sin", unary<sinD>, 2, ".n"},   {"cos", unary<cosD>, 2, ".n"},
    {"asin", unary<asinD>, 2, ".n"},     {"acos", unary<acosD>, 2, ".n"}, {"log", unary<logD>, 2, ".n"},
    {"log10", unary<log10D>, 2, ".n"},   {"tan", unary<tanD>, 2, ".n"},   {"atan", unary<atanD>, 2, ".n"},
    {"atan2", binary<atan2D>, 3, ".nn"}, {"pow", binary<powD>, 3, ".nn"}, {"floor", unary<floorD>, 2, ".n"},
    {"ceil", unary<ceilD>, 2, ".n"},     {"exp", unary<expD>, 2, ".n"},   {"srand", math_srand, 2, ".n"},
    {"rand", math_rand, 1, nullptr},     {"fabs", unary<fabsD>, 2, ".n"}, {"abs", math_abs, 2, ".n"},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

SQRESULT sqstd_register_mathlib(HSQUIRRELVM v) {
    for (const SQRegFunction* f = kMathFuncs; f->name; ++f) {
        sq_pushstring(v, f->name, -1);
        sq_newclosure(v, f->f, 0);
        sq_setparamscheck(v, f->nparamscheck, f->typemask);
        sq_setnativeclosurename(v, -1, f->name);
        sq_newslot(v, -3, SQFalse);
    }
    sq_pushstring(v, "RAND_MAX", -1);
    sq_pushinteger(v, RAND_MAX);
    sq_newslot(v, -3, SQFalse);
    sq_pushstring(v, "PI", -1);
    sq_pushfloat(v, static_cast<SQFloat>(3.14159265358979323846));
    sq_newslot(v, -3, SQFalse);
    return SQ_OK;
}
