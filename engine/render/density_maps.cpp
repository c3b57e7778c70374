// Density maps and mesh density buffers: GPU images copied to staging textures, worked on by the
// CPU and handed back as ordinary 2D texture handles.
#include "render/density_maps.h"

#include "core/device.h"
#include "d3dx/d3dx_texture.h"
#include "d3dx/texture_image.h"
#include "ke2_textures.h"
#include "mesh/mesh_record.h"
#include "render/texture_tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Turns a height map into a density map, and a density map plus a mesh into a buffer of
// per-triangle edge densities, working on CPU-readable copies. DensityTexelsCompute reads height
// from the top byte of each 32-bit texel and writes density to the low byte, which
// DensityEdgeSample later reads along triangle edges. Both create functions choose a texture slot
// first, do the GPU copies and mapping, and commit the slot once a view exists; a failure on the
// way shows up as a missing view. The helpers use gD3DDevice unchecked, so the create functions
// test it before calling them.
constexpr float kAxisWeight = 0.293f;
// The four weights sum to 1 (2 * 0.293 + 2 * 0.207). An axis counts about 1.415 times a diagonal,
// close to the square root of 2 by which diagonal neighbours lie farther away.
constexpr float kDiagonalWeight = 0.207f;

uint32_t Texel(const uint8_t* texels, size_t pitch, uint32_t x, uint32_t y) {
    uint32_t v;
    // Rows are stepped by pitch, since a mapped row may be longer than width * 4 bytes. The copy
    // avoids any alignment demand on the byte pointer.
    std::memcpy(&v, texels + y * pitch + size_t(x) * 4, 4);
    return v;
}

template <class T> void ReleaseNull(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

// The 2D texture behind a live handle's own view when its texels are 32 bits wide (the only kind
// these exports read), else null. The caller releases it.
ID3D11Texture2D* Texture32Of(TEXTURE2D* handle) {
    const Texture2DRecord* r = gTexture2DTable.Get(handle);
    if (!r || !r->view || r->isFluidTarget || r->isVideoTarget) return nullptr;
    ID3D11Resource* resource = nullptr;
    // GetResource adds a reference, which is dropped below once QueryInterface has taken its own.
    r->view->GetResource(&resource);
    if (!resource) return nullptr;
    ID3D11Texture2D* texture = nullptr;
    // Fails when the view is over a buffer, as with a handle from
    // iTexture2DMeshDensityBufferCreate, so such a handle yields null.
    if (FAILED(resource->QueryInterface(IID_ID3D11Texture2D, reinterpret_cast<void**>(&texture))))
        texture = nullptr;
    resource->Release();
    if (!texture) return nullptr;
    D3D11_TEXTURE2D_DESC d;
    texture->GetDesc(&d);
    d3dx::FormatBlock block{};
    // Tests the size of a texel, not its channels: any format of 4 bytes per single texel passes,
    // while block-compressed ones fail on their 4 by 4 blocks.
    if (!d3dx::FormatBlockOf(d.Format, &block) || block.bytes != 4 || block.blockWidth != 1 ||
        block.blockHeight != 1) {
        texture->Release();
        return nullptr;
    }
    return texture;
}

// Only level 0 is computed, so the result has one level: the others would hold nothing.
void DensityMapCompute(ID3D11Texture2D* source, float strength, ID3D11Texture2D** output, float threshold) {
    D3D11_TEXTURE2D_DESC d;
    source->GetDesc(&d);
    // Keeps the source's mip and array counts because CopyResource needs both textures to match;
    // just subresource 0 is mapped afterwards.
    D3D11_TEXTURE2D_DESC staging = d;
    staging.Usage = D3D11_USAGE_STAGING;
    // A staging texture may have no bind flags, and misc flags such as mip generation depend on
    // them.
    staging.BindFlags = 0;
    staging.CPUAccessFlags = D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE;
    staging.MiscFlags = 0;
    D3D11_TEXTURE2D_DESC single = d;
    // BindFlags stay as in the source, which was reached through a shader view, so the result can
    // have a shader view as well.
    single.MipLevels = 1;
    single.ArraySize = 1;
    single.MiscFlags = 0;
    single.Usage = D3D11_USAGE_DEFAULT;
    single.CPUAccessFlags = 0;
    gD3DDevice->CreateTexture2D(&single, nullptr, output);
    D3D11_TEXTURE2D_DESC stagingSingle = staging;
    stagingSingle.MipLevels = 1;
    stagingSingle.ArraySize = 1;
    ID3D11Texture2D *a = nullptr, *b = nullptr;
    gD3DDevice->CreateTexture2D(&staging, nullptr, &a);
    gD3DDevice->CreateTexture2D(&stagingSingle, nullptr, &b);
    if (a && b && *output) {
        gD3DDeviceContext->CopyResource(a, source);
        D3D11_MAPPED_SUBRESOURCE in{}, out{};
        // Mapping for read waits until the GPU has finished the copy above.
        if (SUCCEEDED(gD3DDeviceContext->Map(a, 0, D3D11_MAP_READ, 0, &in))) {
            if (SUCCEEDED(gD3DDeviceContext->Map(b, 0, D3D11_MAP_WRITE, 0, &out))) {
                DensityTexelsCompute(static_cast<const uint8_t*>(in.pData), in.RowPitch,
                                     static_cast<uint8_t*>(out.pData), out.RowPitch, d.Width, d.Height,
                                     strength, threshold);
                gD3DDeviceContext->Unmap(b, 0);
            }
            gD3DDeviceContext->Unmap(a, 0);
        }
        // Both textures must be unmapped by now; a mapped resource cannot take part in a copy.
        gD3DDeviceContext->CopyResource(*output, b);
    }
    ReleaseNull(a);
    ReleaseNull(b);
}

// Four floats, 16 bytes, matching one R32G32B32A32_FLOAT element of the view made in
// iTexture2DMeshDensityBufferCreate: x, y, z are the edges and w the highest. A change of layout
// has to be made in both places.
struct DensityRecord {
    float edges[3];
    float highest;
};

void TriangleEdgeDensitiesBuild(ID3D11Texture2D* density, const uint8_t* vertexData,
                                const uint32_t* indexData, int indexCount, ID3D11Buffer** out, float scale) {
    const int n = indexCount / 3;
    // Records start at zero, and a negative count gives an empty list.
    std::vector<DensityRecord> records(static_cast<size_t>(std::max(n, 0)));
    D3D11_TEXTURE2D_DESC d;
    density->GetDesc(&d);
    ID3D11Texture2D* readable = density;
    ID3D11Texture2D* staging = nullptr;
    // A texture the CPU can already read is mapped directly; any other goes through a staging
    // copy. If that copy cannot be made, readable is null and the sampling is skipped.
    if (!(d.CPUAccessFlags & D3D11_CPU_ACCESS_READ)) {
        D3D11_TEXTURE2D_DESC s = d;
        s.Usage = D3D11_USAGE_STAGING;
        s.BindFlags = 0;
        s.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
        s.MiscFlags = 0;
        gD3DDevice->CreateTexture2D(&s, nullptr, &staging);
        if (staging) gD3DDeviceContext->CopyResource(staging, density);
        readable = staging;
    }
    D3D11_MAPPED_SUBRESOURCE mapped{};
    if (readable && SUCCEEDED(gD3DDeviceContext->Map(readable, 0, D3D11_MAP_READ, 0, &mapped))) {
        const auto* texels = static_cast<const uint8_t*>(mapped.pData);
        // The corner coordinates are the vertex's u, v (36 bytes in): the texture space the map lives in.
        auto corner = [&](uint32_t index, float* s, float* t) {
            float uv[2];
            std::memcpy(uv, vertexData + size_t(index) * sizeof(MESHVERTEX) + offsetof(MESHVERTEX, u), 8);
            *s = uv[0] * scale;
            *t = uv[1] * scale;
        };
        for (int i = 0; i < n; ++i) {
            float s[3], t[3];
            for (int k = 0; k < 3; ++k)
                corner(indexData[3 * i + k], &s[k], &t[k]);
            DensityRecord& r = records[size_t(i)];
            for (int k = 0; k < 3; ++k) {
                // Edge k runs from corner k to the next, wrapping at the end: 0 to 1, 1 to 2, 2 to
                // 0.
                const int e = (k + 1) % 3;
                r.edges[k] =
                    DensityEdgeSample(d.Width, d.Height, texels, mapped.RowPitch, s[k], t[k], s[e], t[e]);
            }
            r.highest = std::max({r.edges[0], r.edges[1], r.edges[2]});
        }
        gD3DDeviceContext->Unmap(readable, 0);
    }
    ReleaseNull(staging);
    D3D11_BUFFER_DESC bd{};
    // 100 triangles take 1600 bytes. With no triangles the size is 0, which CreateBuffer refuses,
    // so the message below appears.
    bd.ByteWidth = static_cast<UINT>(records.size() * sizeof(DensityRecord));
    bd.Usage = D3D11_USAGE_DEFAULT;
    bd.BindFlags = D3D11_BIND_VERTEX_BUFFER | D3D11_BIND_SHADER_RESOURCE;
    D3D11_SUBRESOURCE_DATA init{records.data(), 0, 0};
    if (FAILED(gD3DDevice->CreateBuffer(&bd, &init, out)) || !*out)
        ke2::ShowEngineMessage("Failed to create vertex buffer.\n");
}

} // namespace

void DensityTexelsCompute(const uint8_t* heights, size_t heightPitch, uint8_t* densities, size_t densityPitch,
                          uint32_t width, uint32_t height, float strength, float threshold) {
    auto h = [&](uint32_t x, uint32_t y) { return float(Texel(heights, heightPitch, x, y) >> 24) / 255.0f; };
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            // Border texels keep this lowest density: they lack a full ring of neighbours, and x -
            // 1 or y - 1 would wrap around at 0.
            uint32_t value = 1;
            if (x != 0 && y != 0 && x != width - 1 && y != height - 1) {
                // Each direction takes the absolute second difference, neighbour - 2 * centre +
                // opposite neighbour. Flat ground and even slopes give 0; heights 0.2, 0.5, 0.2
                // give |0.2 - 1.0 + 0.2| = 0.6. The largest possible value is 2.
                const float c2 = 2 * h(x, y);
                const float lx = std::fabs(h(x - 1, y) - c2 + h(x + 1, y));
                const float ly = std::fabs(h(x, y - 1) - c2 + h(x, y + 1));
                const float d1 = std::fabs(h(x + 1, y - 1) - c2 + h(x - 1, y + 1));
                const float d2 = std::fabs(h(x + 1, y + 1) - c2 + h(x - 1, y - 1));
                float sum = 0;
                // The threshold is tested per direction and before weighting, so several weak
                // bends do not add up to a density.
                for (float axis : {lx, ly})
                    if (axis >= threshold) sum += axis * kAxisWeight;
                for (float diagonal : {d1, d2})
                    if (diagonal >= threshold) sum += diagonal * kDiagonalWeight;
                // A lone texel of height 1 among zeros gives 2 in all four directions, so with
                // none cut by the threshold the sum is about 2. At strength 0.25 that becomes 0.5,
                // stored as 127.
                float v = sum * strength;
                if (v >= 1.0f) v = 1.0f;
                if (v <= 1.0f / 255.0f) v = 1.0f / 255.0f;
                // In double, so that the floor of 1/255 stays the byte 1 rather than rounding under it.
                value = static_cast<uint32_t>(double(v) * 255.0);
            }
            // The whole 32-bit value is written, so the density of 1 to 255 lands in the low byte
            // and the other three bytes are 0.
            std::memcpy(densities + y * densityPitch + size_t(x) * 4, &value, 4);
        }
}

// Walks the line between two texture coordinates and returns the highest density met, from 0 to 1.
float DensityEdgeSample(uint32_t width, uint32_t height, const uint8_t* texels, size_t rowPitch, float s0,
                        float t0, float s1, float t1) {
    // Guards both size - 1, which would wrap, and the modulo by size.
    if (width == 0 || height == 0) return 0;
    auto end = [](uint32_t size, float c) {
        // Maps 0..1 onto texels 0..size - 1 with rounding: for size 256, 0.5 gives 127.5 + 0.5 =
        // 128. Coordinates past 1 wrap through the modulo, so 1.25 gives 319 and then 63.
        const double p = double(size - 1) * c + 0.5;
        // Converting a non-finite or out-of-range double to an integer is undefined, so such a
        // coordinate becomes texel 0.
        const int64_t i = std::isfinite(p) && std::fabs(p) < 4e18 ? static_cast<int64_t>(p) : 0;
        return static_cast<uint32_t>(i) % size;
    };
    const uint32_t x0 = end(width, s0), y0 = end(height, t0), x1 = end(width, s1), y1 = end(height, t1);
    const int64_t dx = std::llabs(int64_t(x1) - int64_t(x0)), dy = std::llabs(int64_t(y1) - int64_t(y0));
    // One sample per texel along the longer axis, both ends included: from (10, 10) to (14, 12)
    // the spans are 4 and 2, so 5 samples.
    const int64_t m = std::max(dx, dy) + 1;
    float best = 0;
    for (int64_t i = 0; i < m; ++i) {
        // When both ends fall on one texel, m is 1 and the division would be 0 by 0.
        const float u = m == 1 ? 0.0f : float(i) / float(m - 1);
        // Adding 0.5 rounds to the nearest texel. In the example above, step 1 has u = 0.25 and
        // lands on (11, 11).
        const auto x = static_cast<uint32_t>(float(x0) * (1 - u) + float(x1) * u + 0.5f);
        const auto y = static_cast<uint32_t>(float(y0) * (1 - u) + float(y1) * u + 0.5f);
        const float sample =
            float(Texel(texels, rowPitch, std::min(x, width - 1), std::min(y, height - 1)) & 0xff) / 255.0f;
        best = std::max(best, sample);
    }
    return best;
}

// Leaves *copy null when there is no source or creation fails, so callers test the pointer. The
// caller releases the copy.
void BufferStagingCopyCreate(ID3D11Buffer* buffer, ID3D11Buffer** copy) {
    *copy = nullptr;
    if (!buffer) return;
    D3D11_BUFFER_DESC d;
    buffer->GetDesc(&d);
    d.Usage = D3D11_USAGE_STAGING;
    d.BindFlags = 0;
    d.CPUAccessFlags = D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE;
    d.MiscFlags = 0;
    if (SUCCEEDED(gD3DDevice->CreateBuffer(&d, nullptr, copy)) && *copy)
        gD3DDeviceContext->CopyResource(*copy, buffer);
}

TEXTURE2D* iTexture2DDensityMapCreate(TEXTURE2D* heightMap, char* path) {
    if (!gTexture2DTable.Get(heightMap)) {
        ke2::ShowEngineMessage("Density Map Not Created!\nHeight Map Does Not Exist.");
        return nullptr;
    }
    const int slot = Texture2DSlotChoose(true);
    if (!slot) return nullptr;
    // A render-target slot or a map of other than 32-bit texels cannot be read: no view comes of it.
    ID3D11Texture2D* source = gD3DDevice ? Texture32Of(heightMap) : nullptr;
    ID3D11Texture2D* output = nullptr;
    if (source) DensityMapCompute(source, kDensityStrength, &output, kDensityThreshold);
    // The text "NULL" counts as no path, just like a null pointer; saving is optional and its
    // result does not affect the returned handle.
    if (output && path && std::strcmp(path, "NULL") != 0)
        D3DX11SaveTextureToFileA(gD3DDeviceContext, output, D3DX11_IFF_DDS, path);
    Texture2DRecord& r = gTexture2DTable.Slot(slot);
    if (output) {
        D3D11_TEXTURE2D_DESC d;
        output->GetDesc(&d);
        D3D11_SHADER_RESOURCE_VIEW_DESC vd{};
        vd.Format = d.Format;
        vd.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
        vd.Texture2D.MostDetailedMip = 0;
        vd.Texture2D.MipLevels = d.MipLevels;
        // The view holds its own reference to the texture, so output can be released below without
        // losing the map.
        gD3DDevice->CreateShaderResourceView(output, &vd, &r.view);
        // Kept so that the map answers its size like a loaded texture.
        if (r.view) r.textureDesc = d;
    }
    ReleaseNull(output);
    ReleaseNull(source);
    // Each earlier failure ends here, since without a source or output no view was made. The slot
    // is left uncommitted.
    if (!r.view) {
        ke2::ShowEngineMessage("Density Map Not Created!\nError Code: 001");
        return nullptr;
    }
    Texture2DSlotCommit(slot, "Density Map");
    return ke2::HandleFromSlot<TEXTURE2D>(slot);
}

TEXTURE2D* iTexture2DMeshDensityBufferCreate(MD5MESH* mesh, TEXTURE2D* densityMap) {
    const MeshRecord* m = MeshGet(mesh);
    if (!m) {
        ke2::ShowEngineMessage("Density Buffer Not Created!\nMesh Does Not Exist.");
        return nullptr;
    }
    if (!gTexture2DTable.Get(densityMap)) {
        ke2::ShowEngineMessage("Density Buffer Not Created!\nDensity Map Does Not Exist.");
        return nullptr;
    }
    const int slot = Texture2DSlotChoose(true);
    if (!slot) return nullptr;
    ID3D11Buffer *vertices = nullptr, *indices = nullptr, *buffer = nullptr;
    ID3D11Texture2D* density = gD3DDevice ? Texture32Of(densityMap) : nullptr;
    if (density) {
        // Vertices and indices are copied just when the density map is readable; otherwise both
        // stay null and the mapping below is skipped.
        BufferStagingCopyCreate(m->vertexBuffer, &vertices);
        BufferStagingCopyCreate(m->indexBuffer, &indices);
    }
    D3D11_MAPPED_SUBRESOURCE v{}, i{};
    if (vertices && indices && SUCCEEDED(gD3DDeviceContext->Map(vertices, 0, D3D11_MAP_READ, 0, &v))) {
        if (SUCCEEDED(gD3DDeviceContext->Map(indices, 0, D3D11_MAP_READ, 0, &i))) {
            // Indices are read as 32-bit values, three per face, so the mesh's index buffer must
            // hold them in that form.
            TriangleEdgeDensitiesBuild(density, static_cast<const uint8_t*>(v.pData),
                                       static_cast<const uint32_t*>(i.pData), m->faceCount * 3, &buffer,
                                       1.0f);
            gD3DDeviceContext->Unmap(indices, 0);
        }
        gD3DDeviceContext->Unmap(vertices, 0);
    }
    ReleaseNull(density);
    ReleaseNull(vertices);
    ReleaseNull(indices);
    Texture2DRecord& r = gTexture2DTable.Slot(slot);
    if (buffer) {
        D3D11_SHADER_RESOURCE_VIEW_DESC vd{};
        vd.Format = DXGI_FORMAT_R32G32B32A32_FLOAT;
        vd.ViewDimension = D3D11_SRV_DIMENSION_BUFFER;
        vd.Buffer.FirstElement = 0;
        // One element per face, the same count TriangleEdgeDensitiesBuild gets from faceCount * 3
        // / 3, so a shader can index the buffer by triangle.
        vd.Buffer.NumElements = static_cast<UINT>(m->faceCount);
        gD3DDevice->CreateShaderResourceView(buffer, &vd, &r.view);
    }
    ReleaseNull(buffer);
    if (!r.view) {
        ke2::ShowEngineMessage("Density Map Not Created!\nError Code: 001");
        return nullptr;
    }
    // Commits a buffer view under an ordinary texture handle; shaders must read it as a buffer,
    // not sample it as a 2D texture.
    Texture2DSlotCommit(slot, "Density Buffer");
    return ke2::HandleFromSlot<TEXTURE2D>(slot);
}
