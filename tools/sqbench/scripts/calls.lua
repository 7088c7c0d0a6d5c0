function sq(x)
    return x * x
end
function add(a, b)
    return a + b
end
function clamp(v, lo, hi)
    if v < lo then return lo end
    if v > hi then return hi end
    return v
end
function lerp(a, b, t)
    return a + (b - a) * t
end
local s = 0
local over = 0
for i = 0, 1999999 do
    s = add(s, clamp(sq(i % 100), 10, 5000)) % 1000003
    if lerp(0.0, (i % 64) * 1.0, 0.5) > 16.0 then over = over + 1 end
end
print(s .. " " .. over .. "\n")
