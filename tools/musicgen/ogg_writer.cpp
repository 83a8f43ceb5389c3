/*
 * Encodes interleaved stereo samples as Ogg Vorbis and writes them to a file. Samples pass in
 * chunks through the Vorbis analysis, come out as packets, are gathered into Ogg pages and go to
 * disk through writePage. An empty result means success; otherwise it is the message to show.
 */
#include <cstdio>
#include <cstring>
#include <ctime>

#include <vorbis/vorbisenc.h>

#include "synth.h"

namespace musicgen {

std::string writeOggVorbis(const Audio& audio, const std::string& path, float quality) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return "cannot write " + path;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, audio.sampleRate, quality) != 0) {
        vorbis_info_clear(&vi);
        std::fclose(f);
        return "the Vorbis encoder refuses these settings";
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", "Zorvine background");
    vorbis_comment_add_tag(&vc, "ENCODER", "zorvine musicgen");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x7a6f72);  // a fixed serial: the same music gives the same bytes
    bool ok = true;
    // Once a write fails, ok stays false and further pages are not written, but encoding runs on
    // to its normal end and clean-up.
    auto writePage = [&](const ogg_page& og) {
        ok = ok &&
             std::fwrite(og.header, 1, std::size_t(og.header_len), f) == std::size_t(og.header_len);
        ok = ok && std::fwrite(og.body, 1, std::size_t(og.body_len), f) == std::size_t(og.body_len);
    };
    {
        ogg_packet header, comments, codebooks;
        vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
        ogg_stream_packetin(&os, &header);
        ogg_stream_packetin(&os, &comments);
        ogg_stream_packetin(&os, &codebooks);
        ogg_page og;
        // Flushing, unlike pageout, forces out pages that aren't full, so the audio data begins on
        // a fresh page as Vorbis requires.
        while (ogg_stream_flush(&os, &og))
            writePage(og);
    }
    const std::size_t frames = audio.frames();
    std::size_t done = 0;
    bool eos = false;
    while (!eos) {
        const std::size_t chunk = std::min<std::size_t>(4096, frames - done);
        if (chunk == 0) {
            // Reporting zero samples marks the end of the input. The encoder then releases its
            // last blocks, and the final page carries the end flag that stops the outer loop.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, int(chunk));
            for (std::size_t i = 0; i < chunk; ++i) {
                // Vorbis wants one array per channel, so the left-right pairs are pulled apart
                // here.
                buf[0][i] = audio.samples[2 * (done + i)];
                buf[1][i] = audio.samples[2 * (done + i) + 1];
            }
            vorbis_analysis_wrote(&vd, int(chunk));
            done += chunk;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                ogg_page og;
                while (ogg_stream_pageout(&os, &og)) {
                    writePage(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    // The analysis state refers to vi, so vi is cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // fclose comes first in the expression so that the file is closed even after a failed write.
    // Its result counts because buffered data may fail to reach the disk only now.
    ok = std::fclose(f) == 0 && ok;
    return ok ? "" : "cannot write " + path;
}

}  // namespace musicgen
