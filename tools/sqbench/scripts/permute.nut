// Array permutations (Heap's algorithm).
function permute(a, n, st) {
    if (n == 1) {
        st[0] += 1;
        st[1] += a[0] - a[a.len() - 1];
        return;
    }
    for (local i = 0; i < n - 1; i += 1) {
        permute(a, n - 1, st);
        local j = n % 2 == 0 ? i : 0;
        local t = a[j];
        a[j] = a[n - 1];
        a[n - 1] = t;
    }
    permute(a, n - 1, st);
}
local a = [0, 1, 2, 3, 4, 5, 6, 7, 8];
local st = [0, 0];
for (local r = 0; r < 3; r += 1) permute(a, a.len(), st);
print(st[0] + " " + st[1] + " " + a[0] + a[8] + "\n");
