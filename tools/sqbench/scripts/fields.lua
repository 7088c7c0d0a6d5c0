local Body = {}
Body.__index = Body
function Body.new(px, py, qx, qy)
    return setmetatable({x = px, y = py, vx = qx, vy = qy}, Body)
end
local bodies = {}
for i = 0, 99 do
    bodies[#bodies + 1] = Body.new((i % 10) * 1.0, (i // 10) * 1.0, ((i % 7) - 3) * 0.25, ((i % 5) - 2) * 0.5)
end
local n = #bodies
for step = 0, 29999 do
    for k = 1, n do
        local b = bodies[k]
        b.x = b.x + b.vx * 0.5
        b.y = b.y + b.vy * 0.5
        b.vy = b.vy - 0.0625
        if b.x > 64.0 or b.x < -64.0 then b.vx = -b.vx end
        if b.y < -64.0 then b.vy = -b.vy end
    end
end
local sx, sy = 0.0, 0.0
for _, b in ipairs(bodies) do
    sx = sx + b.x
    sy = sy + b.y
end
local function trunc(v) if v >= 0 then return math.floor(v) else return math.ceil(v) end end
print(trunc(sx) .. " " .. trunc(sy) .. "\n")
