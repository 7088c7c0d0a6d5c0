// Closures: made with their free variables, kept and called.
function makeAdder(n) {
    return function(x) : (n) { return x + n; };
}
function makeCounter() {
    local st = [0];
    return function() : (st) {
        st[0] += 1;
        return st[0];
    };
}
local total = 0;
for (local i = 0; i < 200000; i += 1) {
    local add = makeAdder(i % 10);
    local c = makeCounter();
    c();
    c();
    total += add(c());
}
local fs = [];
for (local i = 0; i < 100; i += 1) fs.append(makeAdder(i));
for (local r = 0; r < 10000; r += 1)
    foreach (f in fs) total = (total + f(r)) % 1000003;
print(total + "\n");
