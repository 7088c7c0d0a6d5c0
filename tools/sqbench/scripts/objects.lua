local Particle = {}
Particle.__index = Particle
function Particle.new(px, py, l)
    return setmetatable({x = px, y = py, life = l}, Particle)
end
function Particle:update()
    self.x = self.x + 1
    self.y = self.y + 2
    self.life = self.life - 1
    return self.life > 0
end
local ps = {}
local spawned, sum = 0, 0
for frame = 0, 2999 do
    for k = 0, 19 do
        ps[#ps + 1] = Particle.new(frame, k, 10 + (frame + k) % 50)
        spawned = spawned + 1
    end
    local alive = {}
    for _, p in ipairs(ps) do
        if p:update() then
            alive[#alive + 1] = p
        else
            sum = sum + p.x + p.y
        end
    end
    ps = alive
end
print(spawned .. " " .. sum .. " " .. #ps .. "\n")
