function permute(a, n, st)
    if n == 1 then
        st[1] = st[1] + 1
        st[2] = st[2] + a[1] - a[#a]
        return
    end
    for i = 0, n - 2 do
        permute(a, n - 1, st)
        local j = (n % 2 == 0) and i or 0
        local t = a[j + 1]
        a[j + 1] = a[n]
        a[n] = t
    end
    permute(a, n - 1, st)
end
local a = {0, 1, 2, 3, 4, 5, 6, 7, 8}
local st = {0, 0}
for r = 0, 2 do permute(a, #a, st) end
print(st[1] .. " " .. st[2] .. " " .. a[1] .. a[9] .. "\n")
