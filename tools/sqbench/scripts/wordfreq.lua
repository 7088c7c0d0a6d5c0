local words = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta", "iota", "kappa", "lambda", "mu"}
local seed = 42
local counts = {}
local total = 0
local nw = #words
for l = 0, 29999 do
    local line = ""
    for w = 0, 11 do
        seed = (seed * 1103515245 + 12345) % 2147483648
        if w > 0 then line = line .. " " end
        line = line .. words[(seed // 65536) % nw + 1]
    end
    local pos = 1
    local n = #line
    while pos <= n do
        local e = string.find(line, " ", pos, true)
        if e == nil then e = n + 1 end
        local word = string.sub(line, pos, e - 1)
        if counts[word] ~= nil then
            counts[word] = counts[word] + 1
        else
            counts[word] = 1
        end
        total = total + 1
        pos = e + 1
    end
end
local keys = {}
for k, v in pairs(counts) do keys[#keys + 1] = k end
table.sort(keys)
local out = ""
for _, k in ipairs(keys) do out = out .. k .. "=" .. counts[k] .. " " end
print(out .. total .. "\n")
