#include "chart.h"

#include <wincodec.h>

namespace velmora::win32 {

namespace {

// Releases a COM interface when it goes out of scope.
template <class Interface> class Com {
public:
    Com() = default;
    Com(const Com &) = delete;
    Com &operator=(const Com &) = delete;
    ~Com()
    {
        if (m_p != nullptr) {
            m_p->Release();
        }
    }
    Interface **out() { return &m_p; }
    Interface *operator->() const { return m_p; }
    Interface *get() const { return m_p; }

private:
    Interface *m_p = nullptr;
};

} // namespace

std::optional<Chart> decodeChart(HINSTANCE instance)
{
    HRSRC found = FindResourceW(instance, chartResourceName, MAKEINTRESOURCEW(10)); // RT_RCDATA
    HGLOBAL loaded = found != nullptr ? LoadResource(instance, found) : nullptr;
    const void *bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) {
        return std::nullopt;
    }
    const DWORD size = SizeofResource(instance, found);

    Com<IWICImagingFactory> factory;
    Com<IWICStream> stream;
    Com<IWICBitmapDecoder> decoder;
    Com<IWICBitmapFrameDecode> frame;
    Com<IWICPalette> palette;
    WICPixelFormatGUID format{};
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void **>(factory.out()))) ||
        FAILED(factory->CreateStream(stream.out())) ||
        FAILED(stream->InitializeFromMemory(static_cast<BYTE *>(const_cast<void *>(bytes)), size)) ||
        FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                                decoder.out())) ||
        FAILED(decoder->GetFrame(0, frame.out())) || FAILED(frame->GetPixelFormat(&format)) ||
        format != GUID_WICPixelFormat8bppIndexed || FAILED(factory->CreatePalette(palette.out())) ||
        FAILED(frame->CopyPalette(palette.get()))) {
        return std::nullopt;
    }
    Chart chart;
    UINT width = 0;
    UINT height = 0;
    UINT colours = 0;
    WICColor table[256];
    if (FAILED(frame->GetSize(&width, &height)) || width == 0 || height == 0 ||
        FAILED(palette->GetColors(256, table, &colours)) || colours == 0) {
        return std::nullopt;
    }
    chart.width = static_cast<int>(width);
    chart.height = static_cast<int>(height);
    chart.palette.assign(table, table + colours);
    for (std::uint32_t &colour : chart.palette) {
        colour |= 0xFF000000u; // the chart has no transparent colour
    }
    chart.indices.resize(static_cast<std::size_t>(width) * height);
    if (FAILED(frame->CopyPixels(nullptr, width, width * height, chart.indices.data()))) {
        return std::nullopt;
    }
    return chart;
}

HBITMAP drawChart(const Chart &chart, int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap != nullptr) {
        ui::resample(chart.view(), width, height, static_cast<std::uint32_t *>(bits), width);
    }
    return bitmap;
}

} // namespace velmora::win32
