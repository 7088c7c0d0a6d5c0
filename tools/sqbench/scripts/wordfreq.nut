// String processing into a table: build lines of words, split them and count.
local words = ["alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta", "iota", "kappa", "lambda", "mu"];
local seed = 42;
local counts = {};
local total = 0;
local nw = words.len();
for (local l = 0; l < 30000; l += 1) {
    local line = "";
    for (local w = 0; w < 12; w += 1) {
        seed = (seed * 1103515245 + 12345) % 2147483648;
        if (w > 0) line += " ";
        line += words[(seed / 65536) % nw];
    }
    local pos = 0;
    local n = line.len();
    while (pos < n) {
        local e = line.find(" ", pos);
        if (e == null) e = n;
        local word = line.slice(pos, e);
        if (word in counts)
            counts[word] += 1;
        else
            counts[word] <- 1;
        total += 1;
        pos = e + 1;
    }
}
local keys = [];
foreach (k, v in counts) keys.append(k);
keys.sort();
local out = "";
foreach (k in keys) out += k + "=" + counts[k] + " ";
print(out + total + "\n");
