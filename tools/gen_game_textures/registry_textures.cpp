// The game's texture registry: HUD and menu sprites (with their text set through FreeType), the
// two bikes' atlases laid out as the bike meshes map them, wheels sharp and motion-blurred, engine,
// shadow, weapon and effect glows, the energy pickup and the environment cube.
#include "bike_atlas.h"
#include "textures.h"

#include <algorithm>

namespace gametex {

namespace {

using assetkit::TextFace;
namespace sdf = assetkit::sdf;

// Every picture here is computed from formulas, mostly distance functions, falloff curves and
// noise evaluated at texel centres, and handed to a Sink under a path below one of these two
// folders. RegistryJobs gathers the work as a list of jobs, and a picture is drawn only when its
// job is run. Sprites go through PutSprite, which clears see-through borders and picks the
// storage; textures call the sink directly with a storage chosen at the call. The jobs share no
// mutable state, because each one captures its own copies of names, colours and sizes, so the list
// can outlive the functions that built it.
const std::string kSprites = "drovane_res\\sprites\\", kTex = "drovane_res\\textures\\";

// Replaces the alpha and leaves the colour channels alone. The clamp matters because callers pass
// raw falloff values: summed rings or noise can push those above 1.
Rgba WithAlpha(Rgba c, double a) {
    c.a = float(std::clamp(a, 0.0, 1.0));
    return c;
}

// Paints the inside of a distance function (in texels, negative inside) with a soft edge.
void Fill(Picture& p, const std::function<double(double x, double y)>& d, Rgba c, double soft = 1.5) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            // The half-texel offset samples the shape at the texel's centre, so a shape placed
            // symmetrically in the picture also comes out symmetric.
            const double k = sdf::Coverage(d(x + 0.5, y + 0.5), soft);
            if (k > 0) p.Over(x, y, c, float(k));
        }
}
// A line of the given width along the shape's boundary, with a glow fading over `glow` texels.
void Stroke(Picture& p, const std::function<double(double x, double y)>& d, double width, Rgba c,
            double glow = 0) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            // Taking the absolute value turns the shape into its outline: the result is negative
            // within half the width on either side of the boundary. Open shapes made of
            // zero-radius segments work as well, since their distance is simply that to the line.
            const double e = std::fabs(d(x + 0.5, y + 0.5)) - width * 0.5;
            double k = sdf::Coverage(e, 1.5);
            // The glow starts at 45% strength at the line's edge and drops by a factor of e every
            // `glow` texels. With glow 6 it is about 0.17 six texels out. Taking the larger of the
            // two values keeps the line itself at full strength. The falloff has no cut-off, so
            // the faint tail can reach the picture's border.
            if (glow > 0 && e > 0) k = std::max(k, 0.45 * std::exp(-e / glow));
            if (k > 0) p.Over(x, y, c, float(k));
        }
}

// A transparent picture whose invisible texels carry the colour of what is drawn on it, so that
// filtering at the edges does not pull in black.
Picture Clear(int w, int h, Rgba colour = Rgba{1, 1, 1, 0}) {
    // Alpha is forced to zero whatever the caller passes, so an opaque colour can be given
    // directly as the tint.
    colour.a = 0;
    return Picture(w, h, colour);
}

// A panel with bevelled corners, a translucent body and a bright rim: the menu rows and frames. The
// menu multiplies its colour in, so the panel is near-white.
Picture Panel(int w, int h, double margin, double body) {
    Picture p = Clear(w, h);
    // Half sizes measured from the picture's centre, with the corner radius tied to the shorter
    // one. For 512 by 128 with margin 6 that gives 250 by 58 and a radius of about 20.
    const double hx = w * 0.5 - margin, hy = h * 0.5 - margin, r = std::min(hx, hy) * 0.35;
    const auto d = [=](double x, double y) { return sdf::RoundBox(x - w * 0.5, y - h * 0.5, hx, hy, r); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double k = sdf::Coverage(d(x + 0.5, y + 0.5), 1.5);
            // Brighter towards the top, like light falling on a glass plate.
            if (k > 0) p.Over(x, y, WithAlpha(Grey(0.92f), body * (1.2 - 0.4 * y / h)), float(k));
        }
    // The rim goes on after the body so that it lies over the body's soft edge. Its width follows
    // the height, with a floor of 2 texels: 128 rows give about 5 texels of rim and 6 of glow.
    Stroke(p, d, std::max(2.0, h * 0.04), Grey(1), h * 0.05);
    return p;
}

// Sprites are sampled with a transparent border colour: a see-through one keeps its outer texels
// clear too, so no glow is cut off at the edge.
void PutSprite(Sink& sink, const std::string& path, Picture p) {
    // A single texel with alpha below 1 makes the whole sprite count as see-through. A picture
    // that is solid everywhere skips the loop below and keeps its border.
    const bool opaque = std::all_of(p.texels.begin(), p.texels.end(), [](const Rgba& t) { return t.a >= 1; });
    for (int y = 0; !opaque && y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (x == 0 || y == 0 || x == p.width - 1 || y == p.height - 1) p.At(x, y).a = 0;
    // The size is read before the picture is moved away on the next line. The limit is 131072
    // texels and is inclusive: the 512 by 256 HUD corner is block compressed, while a 512 by 128
    // menu row or a 256 by 256 sight stays uncompressed and keeps its thin lines free of block
    // artefacts.
    const Storage s = p.width * p.height >= 512 * 256 ? Storage::Bc3 : Storage::Rgba8;
    sink.Put(kSprites + path, std::move(p), s);
}

// The HUD frame corner: an angled bracket with a tick row, mirrored by the HUD into the corners.
Picture HudCorner() {
    Picture p = Clear(512, 256);
    const auto bracket = [](double x, double y) {
        // The smallest of the three distances is the distance to the joined path: up the left
        // side, across the cut corner and along the top. Stroking them as one shape keeps the glow
        // from doubling up at the joints.
        return std::min({sdf::Segment(x, y, 24, 232, 24, 80, 0), sdf::Segment(x, y, 24, 80, 80, 24, 0),
                         sdf::Segment(x, y, 80, 24, 480, 24, 0)});
    };
    Stroke(p, bracket, 6, Grey(1), 6);
    for (int i = 0; i < 10; ++i) {
        // Ten ticks, 20 texels wide and 34 apart, with centres from 120 to 426, so the row sits
        // under the bracket's top bar, which ends at 480.
        const double x0 = 120 + i * 34;
        Fill(
            p, [=](double x, double y) { return sdf::RoundBox(x - x0, y - 44, 10, 4, 1); },
            WithAlpha(Grey(1), 0.8));
    }
    return p;
}

// The lock-on sights, tighter with each stage.
Picture Sight(int stage) {
    Picture p = Clear(256, 256);
    // Stages 0, 1 and 2 give radii 100, 82 and 64, while the line width below grows from 4 to 6.
    // At stage 0 the tick marks reach 120 texels from the centre, which still fits inside the 128
    // available.
    const double c = 128, r = 100 - stage * 18;
    Stroke(
        p, [=](double x, double y) { return sdf::Circle(x - c, y - c, r); }, 4 + stage, Grey(1), 4);
    for (int k = 0; k < 4; ++k) {
        // Four ticks a quarter turn apart. The comparison counts as 1 only at the last stage,
        // which turns them by 45 degrees from a plus to a cross.
        const double a = kPi * 0.5 * k + kPi * 0.25 * (stage == 2);
        const double dx = std::cos(a), dy = std::sin(a);
        Stroke(
            p,
            [=](double x, double y) {
                // Each tick straddles the ring, from 20 texels inside it to 20 outside.
                return sdf::Segment(x, y, c + dx * (r - 20), c + dy * (r - 20), c + dx * (r + 20),
                                    c + dy * (r + 20), 0);
            },
            5, Grey(1), 3);
    }
    if (stage == 2)
        Fill(
            p, [=](double x, double y) { return sdf::Circle(x - c, y - c, 8); }, Grey(1));
    return p;
}

// A left or right pointing arrow head at (x0, y0).
double Arrow(double x, double y, double x0, double y0, double size, double dir) {
    // The point (x0, y0) is the tip, and both strokes run back from it, against `dir`. With dir 1
    // the tails lie to the left and the head points right; with dir -1 it is mirrored.
    return std::min(sdf::Segment(x, y, x0, y0, x0 - dir * size, y0 - size, 0),
                    sdf::Segment(x, y, x0, y0, x0 - dir * size, y0 + size, 0));
}

// Draws three outlined slots, the first `level` of them filled from the left. Level 0 leaves
// outlines only and level 3 fills them all, which is why Sprites asks for four pictures.
Picture Upgrade(int level) {
    Picture p = Clear(512, 64);
    for (int k = 0; k < 3; ++k) {
        // Centres at 90, 256 and 422. Each slot is 140 texels wide, which leaves 26 between
        // neighbours.
        const double x0 = 90 + k * 166;
        const auto d = [=](double x, double y) { return sdf::RoundBox(x - x0, y - 32, 70, 18, 6); };
        if (k < level) Fill(p, d, WithAlpha(Grey(1), 0.9));
        Stroke(p, d, 3, Grey(1), 3);
    }
    return p;
}

// A key cap or button with its label and what it does, for the controls pictures.
struct Binding {
    // Both pointers refer to string literals in the tables of Controls, so nothing has to own or
    // free them.
    const char* key;
    const char* action;
};

// Draws either the gamepad or the keyboard sheet with the same layout code; only the title, the
// table and the cap shape differ. The background is slightly see-through, so PutSprite clears this
// picture's outermost texels.
Picture Controls(const Sink& sink, bool pad) {
    Picture p(1024, 576, Colour(0.05, 0.07, 0.1, 0.92));
    TextFace tech(sink.fontTech), ui(sink.fontUi);
    tech.DrawCentred(p, pad ? "GAMEPAD" : "KEYBOARD", 512, 64, 44, Colour(0.9, 0.95, 1));
    const std::vector<Binding> keys = {{"A", "Accelerate"}, {"S", "Boost"},        {"SPACE", "Fire"},
                                       {"V", "Secondary"},  {"F", "Utility"},      {"C", "Camera"},
                                       {"D", "Look back"},  {"X", "Colour"},       {"P", "Pause"},
                                       {"[ ]", "Spectate"}, {"F12", "Screenshot"}, {"ARROWS", "Steer"}};
    const std::vector<Binding> buttons = {{"RT", "Accelerate"}, {"LT", "Brake"},     {"A", "Fire"},
                                          {"B", "Secondary"},   {"X", "Utility"},    {"Y", "Camera"},
                                          {"RB", "Boost"},      {"LB", "Look back"}, {"START", "Pause"},
                                          {"BACK", "Colour"},   {"STICK", "Steer"},  {"D-PAD", "Spectate"}};
    const std::vector<Binding>& list = pad ? buttons : keys;
    for (size_t i = 0; i < list.size(); ++i) {
        // Entries fill two columns row by row: entry 5 lands in column 1, row 2, at x 560 and y
        // 270. The twelve entries of either table make six rows, the last at y 480, so two more
        // rows would run past the bottom of the 576 texel picture.
        const int col = int(i % 2), row = int(i / 2);
        const double x0 = 80 + col * 480, y0 = 130 + row * 70;
        // This is half the cap's width: half the label plus 16 texels of padding, and at least 36
        // so that single letters get a decent key. The cap therefore spans x0 to x0 + 2w, and its
        // centre is at x0 + w.
        const double w = std::max(36, tech.Width(list[i].key, 26) / 2 + 16);
        const auto cap = [=](double x, double y) {
            // Gamepad labels of one or two characters get a round button and longer ones such as
            // START a rounded box. Keyboard keys are boxes whatever their length. Both shapes
            // share the centre x0 + w, so the label needs no special case.
            return pad && std::string(list[i].key).size() <= 2 ? sdf::Circle(x - x0 - w, y - y0, 26)
                                                               : sdf::RoundBox(x - x0 - w, y - y0, w, 26, 8);
        };
        Fill(p, cap, Colour(0.2, 0.24, 0.3));
        Stroke(p, cap, 3, Colour(0.5, 0.8, 1.0), 3);
        tech.DrawCentred(p, list[i].key, int(x0 + w), int(y0 + 10), 26, Grey(1));
        // The action text is placed from the cap's full width, 24 texels past its right end, so a
        // wide key such as SPACE pushes its text along instead of covering it.
        ui.Draw(p, list[i].action, int(x0 + 2 * w + 24), int(y0 + 10), 28, Colour(0.85, 0.9, 0.95));
    }
    return p;
}

Picture LoadingScreen(const Sink& sink) {
    const uint32_t seed = Seed("loadingscreen");
    Picture p = Draw(1024, 768, [seed](double u, double v) {
        // Scaling u down to a tenth stretches the noise sideways, which turns blotches into long
        // horizontal streaks.
        const double streak = Fbm(u * 0.1, v, 32, 3, seed);
        const Rgba bg = Mix(Colour(0.02, 0.04, 0.1), Colour(0.1, 0.2, 0.35), float(v * 0.7 + 0.3 * streak));
        // A thin bright line at 62% of the height, around row 476, that falls by a factor of e
        // every 1% of the height, or about 8 rows.
        const double horizon = std::exp(-std::fabs(v - 0.62) / 0.01);
        return Mix(bg, Colour(0.5, 0.85, 1.0), float(horizon * 0.8));
    });
    TextFace tech(sink.fontTech), ui(sink.fontUi);
    tech.DrawCentred(p, "DROVANE", 512, 400, 140, Grey(1));
    ui.DrawCentred(p, "Loading", 512, 700, 40, Colour(0.7, 0.85, 1.0));
    return p;
}

Picture Scoreboard() {
    Picture p = Panel(512, 512, 8, 0.35);
    for (int r = 0; r < 8; ++r) {
        // Eight bars, 40 texels high and 52 apart, with centres from 80 to 444. That leaves 12
        // texels between them, and the alternating alpha below helps the eye follow a row.
        const double y0 = 80 + r * 52;
        Fill(
            p, [=](double x, double y) { return sdf::RoundBox(x - 256, y - y0, 220, 20, 4); },
            WithAlpha(Grey(1), r % 2 ? 0.18 : 0.3));
    }
    return p;
}

// The small weapon and utility icons: white pictograms on transparency.
Picture Icon(const std::string& kind) {
    Picture p = Clear(128, 128);
    const double c = 64;
    const Rgba w = Grey(1);
    // The kind is the icon's file name without its extension. The last branch has no test of its
    // own, so a name that matches nothing above it is drawn as the rail icon.
    if (kind == "utility_shield") {
        Stroke(
            p,
            [=](double x, double y) {
                const double a = std::atan2(y - c, x - c), r = std::hypot(x - c, y - c);
                // Distance from the centre to a hexagon's side in the direction of this texel. The
                // angle is folded into 60 degree sectors measured from each side's middle, so the
                // side is 44 away there and 44 / cos(30), about 51, at a corner. Adding a full
                // turn keeps the fmod argument positive, because atan2 returns values down to
                // minus pi.
                const double hex = 44 / std::cos(std::fmod(a + kPi * 2 + kPi / 6, kPi / 3) - kPi / 6);
                return r - hex;
            },
            8, w, 4);
    } else if (kind == "utility_autopilot") {
        Stroke(
            p, [=](double x, double y) { return sdf::Circle(x - c, y - c, 40); }, 8, w, 3);
        Fill(
            p,
            [=](double x, double y) {
                // One spoke straight down, since y grows downwards, and one bar across the whole
                // ring: a steering wheel.
                return std::min(sdf::Segment(x, y, c, c, c, c + 40, 5),
                                sdf::Segment(x, y, c - 40, c, c + 40, c, 5));
            },
            w);
    } else if (kind == "utility_doubledamage") {
        Stroke(
            p,
            [=](double x, double y) {
                // The first five strokes trace a squared-off 2 and the last two cross to form an
                // x.
                return std::min({sdf::Segment(x, y, 30, 40, 58, 40, 0), sdf::Segment(x, y, 58, 40, 58, 64, 0),
                                 sdf::Segment(x, y, 58, 64, 30, 64, 0), sdf::Segment(x, y, 30, 64, 30, 88, 0),
                                 sdf::Segment(x, y, 30, 88, 58, 88, 0), sdf::Segment(x, y, 72, 52, 98, 88, 0),
                                 sdf::Segment(x, y, 98, 52, 72, 88, 0)});
            },
            9, w, 3);
    } else if (kind == "utility_warp") {
        Stroke(
            p,
            [=](double x, double y) {
                const double a = std::atan2(y - c, x - c), r = std::hypot(x - c, y - c);
                // The fractional part stays constant along a spiral that moves out 14 texels per
                // turn. The jump of atan2 from pi to minus pi changes the value by exactly one,
                // which fmod removes, so no seam shows on the left. Adding 10 keeps the argument
                // positive.
                const double turn = std::fmod(r / 14 - a / (2 * kPi) + 10, 1.0);
                // Turns the phase into a rough distance in texels to a band 0.3 of a coil wide,
                // about 4 texels. Beyond radius 48 the excess is added, so the spiral fades out
                // there. Stroke then draws both edges of the band.
                return (std::fabs(turn - 0.5) - 0.15) * 14 + (r > 48 ? r - 48 : 0);
            },
            2, w, 3);
    } else if (kind == "secondary_missile") {
        Fill(
            p,
            [=](double x, double y) {
                const double body = sdf::RoundBox(x - c, y - c, 12, 40, 10);
                const double fins = sdf::Segment(x, y, c - 26, c + 40, c + 26, c + 40, 5);
                return std::min(body, fins);
            },
            w);
    } else if (kind == "secondary_shoxwave") {
        for (int k = 0; k < 3; ++k)
            Stroke(
                p,
                [=](double x, double y) {
                    // The larger of two distances is the overlap of two shapes, here a disc and
                    // everything above y = 100. The result is a dome, with radii 24, 46 and 68 for
                    // the three passes.
                    return std::max(sdf::Circle(x - c, y - 100, 24.0 + k * 22), y - 100 + 0.0);
                },
                7, w, 3);
    } else if (kind == "secondary_emburst") {
        for (int k = 0; k < 8; ++k) {
            const double a = kPi * k / 4;
            Stroke(
                p,
                [=](double x, double y) {
                    return sdf::Segment(x, y, c + 16 * std::cos(a), c + 16 * std::sin(a),
                                        c + 50 * std::cos(a), c + 50 * std::sin(a), 0);
                },
                7, w, 3);
        }
        Fill(
            p, [=](double x, double y) { return sdf::Circle(x - c, y - c, 12); }, w);
    } else { // secondary_rail
        Fill(
            p, [=](double x, double y) { return sdf::Segment(x, y, 18, 110, 110, 18, 6); }, w);
        // Subtracting 16 from the distance to a line gives the outline of a capsule of that
        // radius, so this draws a rim running around the solid bar.
        Stroke(
            p, [=](double x, double y) { return sdf::Segment(x, y, 18, 110, 110, 18, 0) - 16; }, 3, w, 4);
    }
    return p;
}

// Adds one job per sprite. Loop variables are captured by value, because each job is run after its
// loop has moved on.
void Sprites(std::vector<Job>& jobs) {
    jobs.push_back([](Sink& s) { PutSprite(s, "hud\\hud1.dds", HudCorner()); });
    for (int i = 0; i < 3; ++i)
        jobs.push_back(
            [i](Sink& s) { PutSprite(s, "hud\\Target_" + std::to_string(i + 1) + ".dds", Sight(i)); });
    jobs.push_back([](Sink& s) { PutSprite(s, "menu\\text_main.dds", Panel(512, 128, 6, 0.35)); });
    jobs.push_back([](Sink& s) {
        Picture p = Panel(512, 128, 6, 0.35);
        // Puts the tips at x 36 and 476, each pointing outwards, on the same panel that the plain
        // text row uses.
        for (double dir : {-1.0, 1.0})
            Stroke(
                p, [=](double x, double y) { return Arrow(x, y, 256 + dir * 220, 64, 16, dir); }, 6, Grey(1),
                3);
        PutSprite(s, "menu\\text_setting_test.dds", std::move(p));
    });
    jobs.push_back([](Sink& s) {
        Picture p = Clear(512, 128);
        Fill(
            p, [](double x, double y) { return sdf::RoundBox(x - 256, y - 64, 230, 8, 4); },
            WithAlpha(Grey(1), 0.6));
        Fill(
            p, [](double x, double y) { return sdf::RoundBox(x - 256, y - 64, 14, 34, 5); }, Grey(1));
        PutSprite(s, "menu\\text_slider.dds", std::move(p));
    });
    jobs.push_back([](Sink& s) {
        Picture p = Draw(1024, 160, [](double u, double v) {
            // Only alpha varies in this picture; the colour stays white. A wide band around the
            // middle and a thin line at 82% of the height are combined by taking the larger, and
            // both fade out over the outer 15% at either end.
            const double across = std::exp(-std::pow((v - 0.5) / 0.28, 2)),
                         ends = Smoothstep(0, 0.15, std::min(u, 1 - u));
            const double line = std::exp(-std::fabs(v - 0.82) / 0.01);
            return WithAlpha(Grey(1), std::max(across * 0.55, line) * ends);
        });
        PutSprite(s, "menu\\top_banner_highlight.dds", std::move(p));
    });
    for (int i = 0; i < 4; ++i)
        jobs.push_back(
            [i](Sink& s) { PutSprite(s, "menu\\upgrade" + std::to_string(i) + ".dds", Upgrade(i)); });
    jobs.push_back([](Sink& s) {
        Picture p = Clear(512, 64);
        Stroke(
            p, [](double x, double y) { return sdf::RoundBox(x - 256, y - 32, 248, 26, 10); }, 3, Grey(1), 4);
        PutSprite(s, "menu\\upgrade_bottom.dds", std::move(p));
    });
    jobs.push_back([](Sink& s) { PutSprite(s, "loading\\loadingscreen.dds", LoadingScreen(s)); });
    jobs.push_back([](Sink& s) { PutSprite(s, "menu\\controls_xbox.dds", Controls(s, true)); });
    jobs.push_back([](Sink& s) { PutSprite(s, "menu\\controls_keyboard.dds", Controls(s, false)); });
    for (const char* kind : {"utility", "secondary"}) {
        const std::string k = kind;
        jobs.push_back([k](Sink& s) {
            Picture p = Clear(256, 256);
            Stroke(
                p, [](double x, double y) { return sdf::RoundBox(x - 128, y - 128, 110, 110, 30); }, 6,
                Grey(1), 6);
            PutSprite(s, "hud\\" + k + "_0.dds", std::move(p));
        });
        jobs.push_back([k](Sink& s) { PutSprite(s, "hud\\" + k + "_1.dds", Panel(512, 128, 8, 0.25)); });
    }
    // These names serve both as file names and as the keys that Icon tests, so a new entry here
    // needs a matching branch there.
    for (const char* icon :
         {"utility_shield", "utility_autopilot", "utility_doubledamage", "utility_warp", "secondary_missile",
          "secondary_shoxwave", "secondary_emburst", "secondary_rail"}) {
        const std::string k = icon;
        jobs.push_back([k](Sink& s) { PutSprite(s, "hud\\weapon_icon\\" + k + ".dds", Icon(k)); });
    }
    jobs.push_back([](Sink& s) { PutSprite(s, "hud\\scoreboard.dds", Scoreboard()); });
}

// The bikes' colour schemes: paint, accent and glow.
struct Livery {
    // The name is also part of the output paths and the source of the noise seed, so changing it
    // moves the files and alters the grain of the paint.
    std::string name;
    Rgba paint, accent, glow;
};

// Which atlas block a coordinate falls in, and where inside it (0..1 each way).
enum class Block { Body, Pods, Fins, Canopy, Nozzle, Headlight, Rider, Helmet, None };
Block BlockAt(double u, double v, double& s, double& t) {
    using namespace bikeatlas;
    const std::pair<Block, assetkit::UvRect> blocks[] = {
        {Block::Body, kAtlasBody},     {Block::Pods, kAtlasPods},     {Block::Fins, kAtlasFins},
        {Block::Canopy, kAtlasCanopy}, {Block::Nozzle, kAtlasNozzle}, {Block::Headlight, kAtlasHeadlight},
        {Block::Rider, kAtlasRider},   {Block::Helmet, kAtlasHelmet}};
    // The ranges are half open, so a coordinate on the border shared by two blocks belongs to just
    // one of them. The first match wins.
    for (const auto& [b, r] : blocks)
        if (u >= r.u0 && u < r.u1 && v >= r.v0 && v < r.v1) {
            s = (u - r.u0) / (r.u1 - r.u0);
            t = (v - r.v0) / (r.v1 - r.v0);
            return b;
        }
    // BikeAt declares s and t without values and uses t before it looks at the block, so they have
    // to be set here even when nothing matches.
    s = t = 0;
    return Block::None;
}

// One texel of a bike: colour, height, specular, reflection and glow.
struct BikeTexel {
    Rgba colour;
    // Starting values for the branches of BikeAt that leave a property alone: the pods, for
    // example, set no gloss and keep 0.4.
    double height = 0.5, specular = 0.3, gloss = 0.4, reflect = 0.2;
    Rgba glow;
};

BikeTexel BikeAt(const Livery& l, double u, double v, uint32_t seed) {
    double s, t;
    // Fills s and t as well as returning the block, so it has to come before the seam calculation,
    // which depends on t. That seam factor drops to 0.4 wherever t is a multiple of one eighth and
    // is 1 elsewhere; the hull branch uses it.
    const Block b = BlockAt(u, v, s, t);
    BikeTexel x;
    const double grain = Fbm(u, v, 64, 2, seed);
    // Panel lines every eighth along the hull, every quarter around.
    const double seams =
        1 - (1 - Smoothstep(0.0, 0.006, std::fabs(std::fmod(t * 8 + 0.5, 1.0) - 0.5) / 8)) * 0.6;
    switch (b) {
    case Block::Body: {
        // s runs around the hull from the top; the stripes run along its spine and flanks.
        const double spine = std::min(s, 1 - s), flank = std::fabs(s - 0.25), flank2 = std::fabs(s - 0.75);
        // The spine distance wraps around, so s = 0.97 and s = 0.03 are both 0.03 from the top.
        // The accent is solid up to 0.04 and gone by 0.05, where the first glowing line runs along
        // its edge.
        const double stripe = 1 - Smoothstep(0.04, 0.05, spine);
        // Adds up glowing lines at both edges of the stripe and along the two flanks, the flank
        // lines fading in as t goes from 0.2 to 0.3. The sum can exceed 1, hence the limit where
        // the glow is set.
        const double edge = std::exp(-std::fabs(spine - 0.05) / 0.004) +
                            std::exp(-std::min(flank, flank2) / 0.004) * Smoothstep(0.2, 0.3, t);
        // The same seam factor darkens the paint here and lowers the height below, so the drawn
        // groove and the one in the normal map coincide.
        x.colour = Mix(l.paint, l.accent, float(stripe)) * float((0.9 + 0.1 * grain) * seams);
        x.height = 0.5 * seams + 0.1 * grain;
        x.specular = 0.7;
        x.gloss = 0.8;
        x.reflect = 0.6;
        x.glow = l.glow * float(std::min(1.0, edge));
        break;
    }
    case Block::Pods:
        // The cosine is raised to an even power, so its negative half makes ribs too: they repeat
        // every sixth of t. The paint is scaled by about 0.8 on a rib and 0.6 between them.
        x.colour = l.paint * float(0.7 * (0.85 + 0.3 * std::pow(std::cos(kPi * t * 6), 8)));
        x.height = 0.5 + 0.3 * std::pow(std::cos(kPi * t * 6), 8);
        x.specular = 0.6;
        x.reflect = 0.5;
        x.glow = l.glow * float(std::exp(-std::fabs(t - 0.95) / 0.01));
        break;
    case Block::Fins:
        x.colour = l.accent * float(0.9 + 0.1 * grain);
        x.specular = 0.5;
        x.reflect = 0.4;
        x.glow = l.glow * float(0.8 * std::exp(-std::fabs(s - 0.5) / 0.01));
        break;
    case Block::Canopy:
        x.colour = Mix(Colour(0.02, 0.03, 0.05), Colour(0.2, 0.3, 0.4), float(t * 0.5));
        x.specular = 1.0;
        x.gloss = 0.95;
        x.reflect = 1.0;
        x.height = 0.5;
        break;
    case Block::Nozzle: {
        // Ten narrow rings along t. The cosine is first moved into the range 0 to 1, and the
        // fourth power then thins the peaks and widens the gaps.
        const double ring = std::pow(0.5 + 0.5 * std::cos(2 * kPi * t * 10), 4);
        x.colour = Grey(float(0.15 + 0.2 * ring));
        x.height = 0.5 + 0.4 * ring;
        x.specular = 0.8;
        x.reflect = 0.3;
        x.glow = Colour(1.0, 0.5, 0.15) * float(Smoothstep(0.7, 1.0, t));
        break;
    }
    case Block::Headlight:
        x.colour = Grey(1);
        x.specular = 1;
        x.glow = Colour(1, 0.97, 0.9);
        break;
    case Block::Rider:
        x.colour = Mix(Colour(0.08, 0.08, 0.1), l.accent, float(std::exp(-std::fabs(s - 0.5) / 0.02))) *
                   float(0.9 + 0.2 * grain);
        // A finer, separately seeded layer of noise gives the suit its bumps, so they do not
        // simply follow the light and dark grain of the colour.
        x.height = 0.5 + 0.2 * Fbm(u, v, 32, 2, seed + 1);
        x.specular = 0.2;
        x.reflect = 0.05;
        break;
    case Block::Helmet: {
        const bool visor = t > 0.55;
        // The comparison becomes exactly 0 or 1, which gives the helmet's stripe a hard edge,
        // unlike the soft stripe on the hull.
        x.colour = visor ? Colour(0.02, 0.02, 0.03) : Mix(l.paint, l.accent, float(s > 0.45 && s < 0.55));
        x.specular = visor ? 1.0 : 0.7;
        x.gloss = 0.9;
        x.reflect = visor ? 1.0 : 0.5;
        break;
    }
    case Block::None:
        x.colour = Grey(0.4f);
        break;
    }
    // The branches scale and mix whole colours, so alpha is set once at the end for all of them.
    // The maps are stored as Bc1 and are meant to be solid.
    x.colour.a = 1;
    x.glow.a = 1;
    return x;
}

void Bike(std::vector<Job>& jobs, const Livery& l) {
    // Captures the livery by value, since the reference points at a loop element that is gone by
    // the time the job is run.
    jobs.push_back([l](Sink& sink) {
        const int n = 1024;
        const uint32_t seed = Seed(l.name);
        std::vector<BikeTexel> texels(size_t(n) * n);
        // Each texel is evaluated once and then split into the separate maps, which keeps paint,
        // grooves, shine and glow lined up exactly.
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                texels[size_t(y) * n + x] = BikeAt(l, (x + 0.5) / n, (y + 0.5) / n, seed);
        Picture dm(n, n), sp(n, n), rf(n, n), em(n, n);
        HeightField h{n, n, std::vector<float>(texels.size())};
        for (size_t i = 0; i < texels.size(); ++i) {
            const BikeTexel& t = texels[i];
            dm.texels[i] = t.colour;
            // Packs two values into one map: red holds the specular strength and green the gloss.
            // The wheel and weapon maps use the same layout.
            sp.texels[i] = Colour(t.specular, t.gloss, 0);
            rf.texels[i] = Grey(float(t.reflect));
            em.texels[i] = t.glow;
            h.h[i] = float(t.height);
        }
        sink.Put(kTex + "diffuse_map\\" + l.name + "\\dm.dds", std::move(dm), Storage::Bc1);
        sink.Put(kTex + "normal_map\\" + l.name + "\\nm.dds", NormalMap(h, 0.8), Storage::Bc1);
        sink.Put(kTex + "specular_map\\" + l.name + "\\spec.dds", std::move(sp), Storage::Bc1);
        sink.Put(kTex + "reflect_map\\" + l.name + ".dds", std::move(rf), Storage::Bc1);
        sink.Put(kTex + "emissive_map\\" + l.name + "\\em.dds", std::move(em), Storage::Bc1);
    });
}

// The wheel ring: u around the tube, v around the wheel. The blurred set is the sharp one averaged
// over an eighth of a turn, as the ring looks when it spins.
void Wheels(std::vector<Job>& jobs, const Livery& l) {
    jobs.push_back([l](Sink& sink) {
        const int n = 256;
        struct W {
            Rgba colour, glow;
            double height, specular;
        };
        // The ring's surface at one point. It depends on v only through a cosine with 24 whole
        // periods, so it joins up where the ring closes and accepts the values slightly outside
        // 0..1 that the blur asks for.
        const auto at = [&](double u, double v) {
            const double tread = std::pow(0.5 + 0.5 * std::cos(2 * kPi * v * 24), 6);
            const double band = std::exp(-std::fabs(u - 0.5) / 0.04);
            W w;
            w.colour = Mix(Grey(0.12f), l.accent, float(band * 0.6)) * float(0.7 + 0.3 * tread);
            w.colour.a = 1;
            // The tread blocks flatten out towards the glowing band in the middle, where band
            // approaches 1.
            w.height = 0.5 + 0.4 * tread * (1 - band);
            w.specular = 0.3 + 0.5 * band;
            w.glow = l.glow * float(band * (0.6 + 0.4 * tread));
            w.glow.a = 1;
            return w;
        };
        for (bool blur : {false, true}) {
            Picture dm(n, n), sp(n, n), em(n, n);
            HeightField h{n, n, std::vector<float>(size_t(n) * n)};
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    const double u = (x + 0.5) / n, v = (y + 0.5) / n;
                    const int taps = blur ? 16 : 1;
                    // The empty braces matter: height and specular are only ever added to in the
                    // loop below and have to start at zero.
                    W sum{};
                    for (int k = 0; k < taps; ++k) {
                        // Sixteen taps spread from 0.0625 before v to just under 0.0625 after it.
                        // That eighth of a turn covers exactly three of the 24 tread periods, so
                        // the tread averages out to the same value, about 0.23, at every v, and
                        // the blurred maps vary only across the tube. The sharp set takes a single
                        // tap at v itself.
                        const W w = at(u, v + (blur ? (k / double(taps) - 0.5) * 0.125 : 0));
                        sum.colour = sum.colour + w.colour * (1.0f / taps);
                        sum.glow = sum.glow + w.glow * (1.0f / taps);
                        sum.height += w.height / taps;
                        sum.specular += w.specular / taps;
                    }
                    dm.At(x, y) = sum.colour;
                    em.At(x, y) = sum.glow;
                    sp.At(x, y) = Colour(sum.specular, 0.6, 0);
                    h.h[size_t(y) * n + x] = float(sum.height);
                }
            const std::string b = blur ? "blur" : "";
            sink.Put(kTex + "diffuse_map\\" + l.name + "\\wheeldm" + b + ".dds", std::move(dm), Storage::Bc1);
            sink.Put(kTex + "normal_map\\" + l.name + "\\wheelnm" + b + ".dds", NormalMap(h, 0.8),
                     Storage::Bc1);
            sink.Put(kTex + "specular_map\\" + l.name + "\\wheelspec" + b + ".dds", std::move(sp),
                     Storage::Bc1);
            sink.Put(kTex + "emissive_map\\" + l.name + "\\wheelem" + b + ".dds", std::move(em),
                     Storage::Bc1);
        }
    });
}

// A soft round glow in the middle of the picture, with optional rings and noise; alpha follows it.
Picture RadialGlow(int n, Rgba c, double radius, double rings, uint32_t seed, double noise) {
    return Draw(n, n, [=](double u, double v) {
        // Scaled so that 1 is the middle of a side; the corners lie at about 1.41.
        const double r = std::hypot(u - 0.5, v - 0.5) / 0.5;
        // At r equal to `radius` the bell has dropped to about 5%. The second factor, with its
        // edges reversed, falls from 1 at 0.9 to 0 at 1, so even a wide glow is fully gone before
        // the picture's sides.
        double k = std::exp(-std::pow(r / radius, 2) * 3) * Smoothstep(1.0, 0.9, r);
        // Rings vary the strength between 0.2 and 1 and start bright in the centre. Zero rings or
        // zero noise leaves the glow untouched.
        if (rings > 0) k *= 0.6 + 0.4 * std::cos(2 * kPi * r * rings);
        // A noise value of 0.5 leaves the strength as it is. With noise 0.3 the factor runs from
        // 0.7, where the noise is 0, to 1.3, where it is 1.
        if (noise > 0) k *= 1 - noise + noise * 2 * Fbm(u, v, 8, 4, seed);
        return WithAlpha(c * float(std::min(1.0, k * 1.2)), k);
    });
}

// A hexagon cell pattern (the shields): bright cell edges, faint cells.
double HexEdge(double u, double v, double cells) {
    // Stretches y so that rows of cell centres, which lie sqrt(3)/2 apart in a hexagonal lattice,
    // fall on whole numbers.
    const double x = u * cells, y = v * cells * 2 / std::sqrt(3.0);
    // Nearest centre of a hexagonal lattice, by trying the two offset rows.
    double best = 1e9, second = 1e9;
    for (int row = -1; row <= 2; ++row)
        for (int col = -1; col <= 2; ++col) {
            // Odd rows are shifted by half a cell. The test uses the row's absolute number, not
            // its offset from this texel, so neighbouring texels agree on where the centres are.
            const double cx = std::floor(x) + col + (((int(std::floor(y)) + row) & 1) ? 0.5 : 0.0);
            const double cy = std::floor(y) + row;
            // Undoes the stretch of y, so distances are measured in real proportions; without it
            // the cells would come out distorted.
            const double d = std::hypot(x - cx, (y - cy) * std::sqrt(3.0) / 2);
            if (d < best) {
                // The old nearest centre moves down to second place before it is replaced, so one
                // pass finds both.
                second = best;
                best = d;
            } else if (d < second) {
                second = d;
            }
        }
    // At a cell's centre the nearest distance is 0 and the next 1, so the result is 1 there.
    // Callers feed it into a falling exponential to get bright lines.
    return second - best; // 0 on an edge
}

void Effects(std::vector<Job>& jobs) {
    const auto glow = [&](const std::string& path, Rgba c, double radius, double rings, double noise,
                          Storage s = Storage::Bc3) {
        // The inner capture copies the path and colour. That is essential, as the path is often a
        // temporary built for the call. Seeding from the path gives each noisy glow its own
        // pattern.
        jobs.push_back([=](Sink& sink) {
            sink.Put(kTex + path, RadialGlow(256, c, radius, rings, Seed(path), noise), s);
        });
    };
    const auto pattern = [&](const std::string& path, std::function<Rgba(double, double)> f,
                             Storage s = Storage::Bc3) {
        jobs.push_back([=](Sink& sink) { sink.Put(kTex + path, Draw(256, 256, f), s); });
    };
    const std::string w = "emissive_map\\weapons\\";
    pattern("shadow_map\\target_A.dds", [](double u, double v) {
        const double r = std::hypot(u - 0.5, v - 0.5);
        // Two thin rings, at 0.4 and 0.25 of the picture's width from the centre. Their sum is
        // limited for the colour here and for alpha in WithAlpha.
        const double k = std::exp(-std::fabs(r - 0.4) / 0.01) + std::exp(-std::fabs(r - 0.25) / 0.008);
        return WithAlpha(Colour(1, 0.2, 0.1) * float(std::min(1.0, k)), k);
    });
    pattern("emissive_map\\alpha_blank.dds", [](double, double) { return Rgba{}; });
    glow("shadow_map\\energy_B.dds", Colour(0.3, 1.0, 0.5), 0.6, 0, 0.3);
    glow("shadow_map\\energy_C.dds", Colour(0.5, 1.0, 0.7), 0.8, 3, 0);
    glow(w + "charge_B.dds", Colour(0.4, 0.6, 1.0), 0.7, 0, 0.5);
    glow(w + "charge_C.dds", Colour(0.7, 0.8, 1.0), 0.5, 4, 0);
    pattern(w + "P_EMBurst_emi.dds", [](double u, double v) {
        // Peaks at 1 wherever the noise crosses 0.5 and falls off to either side. The sixth power
        // below leaves only thin branching filaments along those crossings.
        const double arcs = 1 - std::fabs(2 * Fbm(u, v, 8, 4, Seed("emburst")) - 1);
        const double k = std::pow(arcs, 6);
        return WithAlpha(Colour(0.5, 0.7, 1.0) * float(k), k);
    });
    pattern(w + "P_Primary_emi.dds", [](double u, double v) {
        // A streak along u, centred on v = 0.5, whose strength climbs from 0.4 at u = 0 to full at
        // u = 1. The colour shifts from orange to pale yellow as it brightens.
        const double k = std::exp(-std::pow((v - 0.5) / 0.15, 2)) * (0.4 + 0.6 * u);
        return WithAlpha(Mix(Colour(1, 0.4, 0.1), Colour(1, 0.95, 0.7), float(k)) * float(k), k);
    });
    // The missile and explosion and warp bodies: a surface with its normal map.
    const auto surface = [&](const std::string& name, Rgba base, int cells, double bump, bool spec) {
        jobs.push_back([=](Sink& sink) {
            const uint32_t seed = Seed(name);
            HeightField h = Heights(256, 256, [=](double u, double v) {
                // Position within the current panel, from 0 to 1. The height drops near both ends
                // of it, so 4 cells give grooves at every quarter of u, while 1 cell leaves a
                // groove only along the picture's two sides.
                const double cu = u * cells - std::floor(u * cells);
                return 0.6 * Smoothstep(0.0, 0.04, std::min(cu, 1 - cu)) + 0.4 * Fbm(u, v, 16, 4, seed);
            });
            Picture d(256, 256), s(256, 256);
            for (size_t i = 0; i < h.h.size(); ++i) {
                // The colour is shaded from the same heights as the normal map, so grooves look
                // dark as well as recessed.
                d.texels[i] = base * float(0.5 + 0.6 * h.h[i]);
                d.texels[i].a = 1;
                s.texels[i] = Colour(0.3 + 0.5 * h.h[i], 0.6, 0);
            }
            sink.Put(kTex + "diffuse_map\\weapons\\" + name + "_0_dif.dds", std::move(d), Storage::Bc1);
            sink.Put(kTex + "normal_map\\weapons\\" + name + "_0_nor.dds", NormalMap(h, bump), Storage::Bc1);
            if (spec)
                sink.Put(kTex + "specular_map\\weapons\\" + name + "_0_spe.dds", std::move(s), Storage::Bc1);
        });
    };
    surface("P_Missile", Colour(0.8, 0.8, 0.82), 4, 0.8, true);
    surface("P_Explosion", Colour(1.0, 0.5, 0.15), 1, 1.2, false);
    surface("U_Warp", Colour(0.5, 0.3, 1.0), 6, 1.0, false);
    glow(w + "P_Missile_1_emi.dds", Colour(1.0, 0.6, 0.2), 0.6, 0, 0.2);
    for (int k = 0; k < 3; ++k)
        pattern(w + "P_Shoxwave_emi" + std::string(1, char('A' + k)) + ".dds", [k](double u, double v) {
            // Whole numbers of bands, 3, 4 and 5 for A, B and C, and one full sine across u make
            // the pattern repeat without a seam in both directions.
            const double wave =
                std::pow(0.5 + 0.5 * std::cos(2 * kPi * (v * (3 + k) + 0.3 * std::sin(2 * kPi * u))), 4);
            const Rgba c = k == 0 ? Colour(0.3, 0.9, 1.0) : k == 1 ? Colour(0.2, 0.5, 1.0) : Grey(1);
            return WithAlpha(c * float(wave), wave);
        });
    glow(w + "P_Explosion_1_emi.dds", Colour(1.0, 0.55, 0.2), 0.7, 0, 0.6);
    pattern(w + "U_Warp_1_emi.dds", [](double u, double v) {
        const double a = std::atan2(v - 0.5, u - 0.5), r = std::hypot(u - 0.5, v - 0.5) / 0.5;
        // Three spiral arms: the angle is multiplied by a whole number, so the pattern closes
        // where atan2 jumps. The arms fade out between 60% and 100% of the radius.
        const double k = std::pow(0.5 + 0.5 * std::cos(a * 3 + r * 12), 3) * Smoothstep(1.0, 0.6, r);
        return WithAlpha(Colour(0.6, 0.3, 1.0) * float(k), k);
    });
    pattern(w + "U_DoubleD_emi.dds", [](double u, double v) {
        const double k = std::exp(-HexEdge(u, v, 4) / 0.04);
        // Alpha keeps a floor of 0.3, so the dark inside of each cell still tints or dims what
        // lies behind it and does not vanish.
        return WithAlpha(Colour(1.0, 0.15, 0.1) * float(k), 0.3 + 0.7 * k);
    });
    pattern(w + "U_AutoP_0_emi.dds", [](double u, double v) {
        const double y = v * 4 - std::floor(v * 4);
        // The line sits where y = 0.7 - 0.6 * |u - 0.5|, that is 0.7 in the middle and 0.4 at the
        // sides. This gives four stacked chevrons whose points lie towards larger v, each kept
        // away from the ends of its own strip.
        const double k = std::exp(-std::fabs(y - 0.5 + 0.6 * std::fabs(u - 0.5) - 0.2) / 0.03);
        return WithAlpha(Colour(0.2, 1.0, 0.4) * float(k), k);
    });
    glow(w + "U_AutoP_1_emi.dds", Colour(0.2, 1.0, 0.4), 0.8, 2, 0);
    pattern(w + "P_Rail_emi.dds", [](double u, double v) {
        const double core = std::exp(-std::pow((v - 0.5) / 0.06, 2)),
                     halo = std::exp(-std::fabs(v - 0.5) / 0.15);
        const double spiral = 0.7 + 0.3 * std::cos(2 * kPi * (u * 8 + v * 2));
        // The white core is left steady; only the wider blue halo is modulated by the spiral.
        // Whole turns along u let the beam's texture repeat lengthwise.
        const double k = std::max(core, halo * 0.6 * spiral);
        return WithAlpha(Mix(Colour(0.2, 0.5, 1.0), Grey(1), float(core)) * float(k), k);
    });
    glow("emissive_map\\particle\\explosion.dds", Colour(1.0, 0.6, 0.25), 0.7, 0, 0.5);
    glow("emissive_map\\particle\\weaponemission.dds", Colour(0.6, 0.8, 1.0), 0.5, 0, 0);
    for (const char* k : {"B", "C"}) {
        const bool b = k[0] == 'B';
        pattern(w + "ShieldInv_" + k + ".dds", [b](double u, double v) {
            // Variant B has cells half the size of those in C, so the two patterns do not match
            // when they are seen together.
            const double e = std::exp(-HexEdge(u, v, b ? 6 : 3) / 0.05);
            return WithAlpha((b ? Colour(0.3, 0.7, 1.0) : Colour(0.6, 0.9, 1.0)) * float(e), 0.15 + 0.85 * e);
        });
    }
    pattern(
        "emissive_map\\pickups\\energy.dds",
        [](double u, double v) {
            // Diagonal stripes, four across in each direction, that repeat without a seam. The
            // strength never drops below 0.4 and alpha is 1 throughout, so Bc1 storage is enough.
            const double k = 0.4 + 0.6 * std::pow(0.5 + 0.5 * std::cos(2 * kPi * (u + v) * 4), 4);
            return WithAlpha(Colour(0.3, 1.0, 0.4) * float(k), 1);
        },
        Storage::Bc1);
    // The bike singles.
    pattern("emissive_map\\bike_modern\\em_shield.dds", [](double u, double v) {
        const double e = std::exp(-HexEdge(u, v, 8) / 0.04);
        // Unlike the other hexagon patterns, the colour keeps a floor of 0.2, so the cells glow
        // faintly themselves.
        return WithAlpha(Colour(0.3, 0.8, 1.0) * float(0.2 + 0.8 * e), 0.1 + 0.9 * e);
    });
    glow("emissive_map\\bike_arvo\\headlight_B.dds", Colour(1.0, 0.97, 0.85), 0.5, 0, 0);
    glow("emissive_map\\bike_arvo\\headlight_C.dds", Colour(0.8, 0.9, 1.0), 0.9, 0, 0);
    pattern("emissive_map\\trail\\em.dds", [](double u, double v) {
        // u along the trail (fading out), v across (fading to both edges).
        const double k = std::exp(-std::pow((v - 0.5) / 0.22, 2)) * (1 - u);
        // Squaring k for the mix keeps white to the brightest core near the start of the trail,
        // while the rest stays blue.
        return WithAlpha(Mix(Colour(0.2, 0.5, 1.0), Grey(1), float(k * k)) * float(k), k);
    });
    pattern(
        "emissive_map\\bike_arvo\\wheelglowem.dds",
        [](double u, double) {
            const double k = std::exp(-std::fabs(u - 0.5) / 0.08);
            // The falloff goes into the colour alone: away from the band the picture is solid
            // black, not transparent.
            return WithAlpha(Colour(0.4, 0.8, 1.0) * float(k), 1);
        },
        Storage::Bc1);
    // The engine nozzle and its exhaust glow.
    jobs.push_back([](Sink& sink) {
        HeightField h = Heights(256, 256, [](double u, double v) {
            return 0.5 + 0.4 * std::pow(0.5 + 0.5 * std::cos(2 * kPi * v * 8), 4) + 0.1 * Fbm(u, v, 16, 2, 7);
        });
        Picture d(256, 256), e(256, 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const float k = h.h[size_t(y) * 256 + x];
                d.At(x, y) = Grey(0.15f + 0.35f * k);
                // The glow is zero over the first 40% of v and reaches full heat at the far end.
                // It is used twice below, to shift the colour from dark red to orange and to scale
                // its brightness.
                const double heat = Smoothstep(0.4, 1.0, (y + 0.5) / 256);
                e.At(x, y) = Mix(Colour(0.2, 0.05, 0.0), Colour(1.0, 0.7, 0.3), float(heat)) * float(heat);
                e.At(x, y).a = 1;
            }
        sink.Put(kTex + "diffuse_map\\engine\\dm.dds", std::move(d), Storage::Bc1);
        sink.Put(kTex + "normal_map\\engine\\nm.dds", NormalMap(h, 0.8), Storage::Bc1);
        sink.Put(kTex + "emissive_map\\engine\\em.dds", std::move(e), Storage::Bc1);
    });
    // The blob shadow: black, alpha the darkness, nothing at the edge.
    pattern("shadow_map\\Shadow_A.dds", [](double u, double v) {
        // Dividing by 0.45 puts r = 1 slightly inside the picture's sides, which leaves a fully
        // clear margin. The darkness is a constant 0.85 within r = 0.2 and fades to nothing at 1.
        const double r = std::hypot((u - 0.5) / 0.45, (v - 0.5) / 0.45);
        return Rgba{0, 0, 0, float(0.85 * Smoothstep(1.0, 0.2, r))};
    });
}

// The reflective materials' surroundings: sky above a bright horizon and a dark gridded floor.
void EnvironmentCube(std::vector<Job>& jobs) {
    jobs.push_back([](Sink& sink) {
        const int n = 256;
        std::vector<Picture> faces;
        for (int f = 0; f < 6; ++f) {
            faces.push_back(Draw(n, n, [f](double u, double v) {
                const double a = 2 * u - 1, b = 2 * v - 1;
                double x, y, z;
                // Turns a face's texel into a direction, in the usual cube map order: +X, -X, +Y,
                // -Y, +Z, -Z. The signs make the faces meet at their shared edges; since v runs
                // downwards, the side faces use y = -b. Changing the order or one sign would break
                // the horizon or the grid at the seams.
                switch (f) {
                case 0:
                    x = 1, y = -b, z = -a;
                    break;
                case 1:
                    x = -1, y = -b, z = a;
                    break;
                case 2:
                    x = a, y = 1, z = b;
                    break;
                case 3:
                    x = a, y = -1, z = -b;
                    break;
                case 4:
                    x = a, y = -b, z = 1;
                    break;
                default:
                    x = -a, y = -b, z = -1;
                    break;
                }
                const double l = std::sqrt(x * x + y * y + z * z);
                // The colours depend on the direction alone, so the vector is brought to length 1;
                // otherwise y would mean a different height in a face's corners than in its
                // middle.
                x /= l, y /= l, z /= l;
                const double horizon = std::exp(-std::fabs(y) / 0.06);
                Rgba c;
                if (y >= 0) {
                    // The square root makes the sky darken quickly just above the horizon and
                    // slowly towards the top.
                    c = Mix(Colour(0.35, 0.55, 0.85), Colour(0.08, 0.18, 0.45), float(std::sqrt(y)));
                } else {
                    // The floor's grid, seen from the middle of the showroom.
                    const double gx = x / -y * 4, gz = z / -y * 4;
                    // The direction is extended until it meets a plane below the viewer, and lines
                    // are drawn at whole grid steps there. This branch has y below zero, so the
                    // division is always defined.
                    const double line = std::max(std::exp(-std::fabs(gx - std::round(gx)) / 0.03),
                                                 std::exp(-std::fabs(gz - std::round(gz)) / 0.03));
                    // Close to the horizon the grid steps crowd together without limit, so the
                    // lines are faded out once -y drops below 0.25.
                    c = Mix(Colour(0.03, 0.04, 0.06), Colour(0.2, 0.5, 0.8),
                            float(line * std::min(1.0, -y * 4)));
                }
                // Blended last and over both halves: it is at full strength at y = 0 and so covers
                // the join between sky and floor.
                c = Mix(c, Colour(0.8, 0.9, 1.0), float(horizon));
                c.a = 1;
                return c;
            }));
        }
        sink.Put(kTex + "env_map\\Menu.dds", std::move(faces), Storage::Rgba8);
    });
}

} // namespace

// Builds the complete list without drawing anything. The order of the jobs carries no dependency,
// since none reads what another has written.
std::vector<Job> RegistryJobs() {
    std::vector<Job> jobs;
    Sprites(jobs);
    const Livery arvo{"bike_arvo", Colour(0.85, 0.12, 0.1), Colour(0.95, 0.95, 0.95),
                      Colour(1.0, 0.35, 0.15)};
    const Livery tesk{"bike_tesk", Colour(0.1, 0.3, 0.8), Colour(1.0, 0.8, 0.1), Colour(0.2, 0.8, 1.0)};
    // The braces copy both liveries into a temporary list that lasts only as long as the loop, so
    // Bike and Wheels have to keep copies of their own in the jobs.
    for (const Livery& l : {arvo, tesk}) {
        Bike(jobs, l);
        Wheels(jobs, l);
    }
    Effects(jobs);
    EnvironmentCube(jobs);
    return jobs;
}

} // namespace gametex
