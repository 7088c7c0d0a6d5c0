// Float arithmetic through instance fields. Every value stays a multiple of
// 1/16 well inside 24 bits, so 32-bit and 64-bit floats agree exactly.
class Body {
    x = 0.0;
    y = 0.0;
    vx = 0.0;
    vy = 0.0;
    constructor(px, py, qx, qy) {
        x = px;
        y = py;
        vx = qx;
        vy = qy;
    }
}
local bodies = [];
for (local i = 0; i < 100; i += 1)
    bodies.append(Body((i % 10) * 1.0, (i / 10) * 1.0, ((i % 7) - 3) * 0.25, ((i % 5) - 2) * 0.5));
local n = bodies.len();
for (local step = 0; step < 30000; step += 1) {
    for (local k = 0; k < n; k += 1) {
        local b = bodies[k];
        b.x += b.vx * 0.5;
        b.y += b.vy * 0.5;
        b.vy -= 0.0625;
        if (b.x > 64.0 || b.x < -64.0) b.vx = -b.vx;
        if (b.y < -64.0) b.vy = -b.vy;
    }
}
local sx = 0.0, sy = 0.0;
foreach (b in bodies) {
    sx += b.x;
    sy += b.y;
}
print(sx.tointeger() + " " + sy.tointeger() + "\n");
