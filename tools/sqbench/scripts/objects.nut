// An object-heavy update loop: particles are made, updated and dropped.
class Particle {
    x = 0;
    y = 0;
    life = 0;
    constructor(px, py, l) {
        x = px;
        y = py;
        life = l;
    }
    function update() {
        x += 1;
        y += 2;
        life -= 1;
        return life > 0;
    }
}
local ps = [];
local spawned = 0, sum = 0;
for (local frame = 0; frame < 3000; frame += 1) {
    for (local k = 0; k < 20; k += 1) {
        ps.append(Particle(frame, k, 10 + (frame + k) % 50));
        spawned += 1;
    }
    local alive = [];
    foreach (p in ps) {
        if (p.update())
            alive.append(p);
        else
            sum += p.x + p.y;
    }
    ps = alive;
}
print(spawned + " " + sum + " " + ps.len() + "\n");
