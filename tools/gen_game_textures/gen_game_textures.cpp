// Writes the game's textures into the run tree as DDS files with full mip chains: the tracks'
// surfaces, sky and clouds, and the game's texture registry. Also writes the list of what was made
// and a contact sheet of a sample of them into the build tree.
//
// usage: ke2_gen_game_textures <run folder> <list file> <contact sheet.png> [fonts folder]
// (the fonts folder defaults to the run tree's)
#include "d3dx/texture_image.h"
#include "parallel.h"
#include "textures.h"
#include "writers.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>

namespace {

using namespace gametex;

// Runs the texture jobs in parallel, each drawing pictures and handing them to one shared
// FileSink. Put turns the pictures into a DDS file with mip levels and writes it outside the lock,
// then stores the list line, and a thumbnail if the path is on the contact sheet, under the mutex.
// After the jobs are done, Finish writes the list and draws the sheet from the stored thumbnails.
// The fonts have to be set on the sink before the jobs start, because the sink is all a job
// receives.
DXGI_FORMAT FormatOf(Storage s) {
    switch (s) {
    case Storage::Bc1:
        return DXGI_FORMAT_BC1_UNORM;
    case Storage::Bc3:
        return DXGI_FORMAT_BC3_UNORM;
    default:
        return DXGI_FORMAT_R8G8B8A8_UNORM;
    }
}

// The faces with their mip chains as a DDS file; empty when the layer refuses the shape.
std::vector<uint8_t> Dds(const std::vector<Picture>& faces, Storage storage) {
    // The size comes from the first face, so there has to be at least one and the others must
    // match it.
    d3dx::Image image;
    image.width = uint32_t(faces[0].width);
    image.height = uint32_t(faces[0].height);
    // A full chain halves down to a single pixel: 256 x 128 has nine levels.
    image.mipLevels = d3dx::FullChain(image.width, image.height, 1);
    image.arraySize = uint32_t(faces.size());
    // Six pictures are taken as a cube map; another number makes a plain texture or an array.
    image.cube = faces.size() == 6;
    image.format = FormatOf(storage);
    std::vector<uint8_t> out;
    if (!image.Allocate()) return out;
    for (size_t f = 0; f < faces.size(); ++f) {
        Picture level = faces[f];
        for (uint32_t m = 0; m < image.mipLevels; ++m) {
            // Subresources run through the levels of one face before the next: with 10 levels,
            // face 2 at level 3 is number 23.
            const uint32_t sub = uint32_t(f) * image.mipLevels + m;
            std::vector<float> rgba(level.texels.size() * 4);
            for (size_t i = 0; i < level.texels.size(); ++i) {
                const Rgba& c = level.texels[i];
                rgba[i * 4] = c.r;
                rgba[i * 4 + 1] = c.g;
                rgba[i * 4 + 2] = c.b;
                rgba[i * 4 + 3] = c.a;
            }
            d3dx::Encode(image.format, image.subresources[sub], rgba.data(), image.Data(sub));
            // Each level is halved from the uncompressed picture above it, so compression errors
            // do not pile up down the chain. The last level has no successor and is not halved.
            if (m + 1 < image.mipLevels) level = level.Halved();
        }
    }
    // Drops partial output, so an empty result is the one sign of failure Put has to test.
    if (FAILED(d3dx::WriteDds(image, &out))) out.clear();
    return out;
}

// The files shown on the contact sheet.
const char* const kSheet[] = {
    "drovane_res\\textures\\skydome_map\\sky_dome_Blue_Sky_Clouded.dds",
    "drovane_res\\textures\\clouds\\4.dds",
    "drovane_res\\textures\\diffuse_map\\track_zezev\\road.dds",
    "drovane_res\\textures\\normal_map\\track_zezev\\road.dds",
    "drovane_res\\textures\\diffuse_map\\track_zezev\\rock.dds",
    "drovane_res\\textures\\diffuse_map\\track_menu\\Wall_Silver.dds",
    "drovane_res\\textures\\emissive_map\\track_menu\\grid_alpha.dds",
    "drovane_res\\textures\\emissive_map\\track_menu\\chevron.dds",
    "drovane_res\\textures\\diffuse_map\\track_silence\\building.dds",
    "drovane_res\\textures\\diffuse_map\\track_silence\\water.dds",
    "drovane_res\\textures\\diffuse_map\\track_silence\\tunnel.dds",
    "drovane_res\\textures\\emissive_map\\track_rez\\Rez_BigGlowWallsA.dds",
    "drovane_res\\textures\\diffuse_map\\bike_arvo\\dm.dds",
    "drovane_res\\textures\\diffuse_map\\bike_tesk\\dm.dds",
    "drovane_res\\textures\\emissive_map\\bike_tesk\\em.dds",
    "drovane_res\\textures\\diffuse_map\\bike_arvo\\wheeldmblur.dds",
    "drovane_res\\textures\\emissive_map\\weapons\\P_Rail_emi.dds",
    "drovane_res\\textures\\emissive_map\\weapons\\ShieldInv_B.dds",
    "drovane_res\\textures\\emissive_map\\particle\\explosion.dds",
    "drovane_res\\textures\\shadow_map\\Shadow_A.dds",
    "drovane_res\\sprites\\hud\\hud1.dds",
    "drovane_res\\sprites\\hud\\Target_2.dds",
    "drovane_res\\sprites\\hud\\weapon_icon\\secondary_missile.dds",
    "drovane_res\\sprites\\menu\\text_setting_test.dds",
    "drovane_res\\sprites\\menu\\controls_keyboard.dds",
    "drovane_res\\sprites\\loading\\loadingscreen.dds",
    "drovane_res\\textures\\env_map\\Menu.dds",
    "drovane_res\\sprites\\menu\\upgrade2.dds",
};
constexpr int kTile = 160, kColumns = 7;

// Shared by all workers. The success flag, once false, stays false to the end.
class FileSink : public Sink {
  public:
    explicit FileSink(std::filesystem::path root) : root_(std::move(root)) {}

    void Put(const std::string& path, std::vector<Picture> faces, Storage storage) override {
        const std::vector<uint8_t> bytes = Dds(faces, storage);
        // Just the disk path gets forward slashes. The list and the sheet go on using the
        // backslash path, which has to match the sheet table exactly.
        std::string rel = path;
        std::replace(rel.begin(), rel.end(), '\\', '/');
        const bool ok =
            !bytes.empty() && assetkit::WriteFile(root_ / rel, std::string(bytes.begin(), bytes.end()));
        char line[600];
        std::snprintf(line, sizeof line, "%-80s %5dx%-5d %s %9zu\n", path.c_str(), faces[0].width,
                      faces[0].height,
                      storage == Storage::Bc1   ? "BC1  "
                      : storage == Storage::Bc3 ? "BC3  "
                                                : "RGBA8",
                      bytes.size());
        // A thumbnail whose width stays 0 means the picture is not on the sheet.
        Picture thumb;
        if (std::find(std::begin(kSheet), std::end(kSheet), path) != std::end(kSheet)) {
            // A cube shows its +Z face; a picture is halved down to the tile.
            thumb = faces.size() == 6 ? faces[4] : faces[0];
            // Halves until both sides fit: 1024 x 512 ends at 128 x 64 and leaves part of its tile
            // uncovered.
            while (thumb.width > kTile || thumb.height > kTile)
                thumb = thumb.Halved();
        }
        // Compression, file writing and thumbnail scaling are finished by now, so the lock is held
        // briefly.
        std::lock_guard<std::mutex> lock(mutex_);
        ok_ = ok_ && ok;
        if (!ok) std::fprintf(stderr, "writing %s failed\n", path.c_str());
        // The map sorts the list by path, whatever order the jobs finish in. A path put twice
        // keeps its later line.
        lines_[path] = line;
        if (thumb.width) thumbs_[path] = std::move(thumb);
    }

    // Takes no lock, so it may run only after the jobs have finished.
    bool Finish(const std::string& listPath, const std::string& sheetPath) {
        std::string list;
        for (const auto& [path, line] : lines_)
            list += line;
        // The write stands before the flag in the condition so that the list is written even after
        // an earlier failure; the other order would skip it.
        ok_ = assetkit::WriteFile(listPath, list) && ok_;
        // Tiles on a checker, so transparency shows.
        const int n = int(std::size(kSheet)), rows = (n + kColumns - 1) / kColumns, gap = 8;
        const int w = kColumns * (kTile + gap) + gap, h = rows * (kTile + gap) + gap;
        Picture sheet(w, h, Grey(0.12f));
        for (int i = 0; i < n; ++i) {
            const auto it = thumbs_.find(kSheet[i]);
            // A picture that was not made leaves its tile in the background grey, and the others
            // keep their places.
            if (it == thumbs_.end()) continue;
            const Picture& t = it->second;
            // Tile 8 lies in column 1 of row 1, so both of its offsets are 8 + 168 = 176.
            const int x0 = gap + (i % kColumns) * (kTile + gap), y0 = gap + (i / kColumns) * (kTile + gap);
            for (int y = 0; y < t.height; ++y)
                for (int x = 0; x < t.width; ++x) {
                    // The squares are 8 pixels wide and counted from the tile's own corner.
                    const float check = ((x / 8 + y / 8) & 1) ? 0.35f : 0.55f;
                    Rgba& d = sheet.At(x0 + x, y0 + y);
                    d = Grey(check);
                    // The colour goes in with alpha 1 and its real alpha as the coverage, so
                    // transparency is applied once. Clamping keeps values outside 0 to 1 from
                    // upsetting the blend.
                    sheet.Over(x0 + x, y0 + y, Rgba{t.At(x, y).r, t.At(x, y).g, t.At(x, y).b, 1},
                               std::clamp(t.At(x, y).a, 0.0f, 1.0f));
                }
        }
        ok_ = assetkit::WriteFile(sheetPath, assetkit::PngRgb(sheet.Rgb8(Grey(0)), w, h)) && ok_;
        return ok_;
    }

  private:
    std::filesystem::path root_;
    std::mutex mutex_;
    std::map<std::string, std::string> lines_;
    std::map<std::string, Picture> thumbs_;
    bool ok_ = true;
};

} // namespace

// Returns 2 for wrong arguments and 1 when a font cannot be read or an output cannot be written.
int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s <run folder> <list file> <contact sheet.png> [fonts folder]\n",
                     argv[0]);
        return 2;
    }
    FileSink sink(argv[1]);
    const std::filesystem::path fonts =
        argc == 5 ? std::filesystem::path(argv[4]) : std::filesystem::path(argv[1]) / "_res" / "fonts";
    sink.fontUi = (fonts / "Ubuntu.ttf").string();
    sink.fontTech = (fonts / "Neuropol.ttf").string();
    // Both fonts are tried before a job runs, so an unreadable one stops the program with no
    // texture written.
    for (const std::string& font : {sink.fontUi, sink.fontTech})
        if (!assetkit::TextFace(font).Ok()) {
            std::fprintf(stderr, "%s: cannot read the font %s\n", argv[0], font.c_str());
            return 1;
        }
    std::vector<Job> jobs = TrackJobs();
    for (Job& j : RegistryJobs())
        jobs.push_back(std::move(j));
    // The job list is complete before the workers index into it and must not change while they
    // run.
    assetkit::Parallel(jobs.size(), [&](size_t i) { jobs[i](sink); });
    if (!sink.Finish(argv[2], argv[3])) {
        std::fprintf(stderr, "%s: writing the textures failed\n", argv[0]);
        return 1;
    }
    return 0;
}
