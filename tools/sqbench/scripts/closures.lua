function makeAdder(n)
    return function(x) return x + n end
end
function makeCounter()
    local st = {0}
    return function()
        st[1] = st[1] + 1
        return st[1]
    end
end
local total = 0
for i = 0, 199999 do
    local add = makeAdder(i % 10)
    local c = makeCounter()
    c()
    c()
    total = total + add(c())
end
local fs = {}
for i = 0, 99 do fs[#fs + 1] = makeAdder(i) end
for r = 0, 9999 do
    for _, f in ipairs(fs) do total = (total + f(r)) % 1000003 end
end
print(total .. "\n")
