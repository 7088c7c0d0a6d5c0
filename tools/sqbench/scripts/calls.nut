// Numeric loops calling small functions.
function sq(x) {
    return x * x;
}
function add(a, b) {
    return a + b;
}
function clamp(v, lo, hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}
function lerp(a, b, t) {
    return a + (b - a) * t;
}
local s = 0;
local over = 0;
for (local i = 0; i < 2000000; i += 1) {
    s = add(s, clamp(sq(i % 100), 10, 5000)) % 1000003;
    if (lerp(0.0, (i % 64) * 1.0, 0.5) > 16.0) over += 1;
}
print(s + " " + over + "\n");
