// What the voice sends from its microphone file: each buffer is timed by the
// samples before it, so that the times the sound was spoken at reach the
// encoder and the RTP timestamps whenever the feeding thread wakes.
#include "../media/MicrophoneFeed.h"

#include "SoundFiles.h"
#include "harness/TestSupport.h"

#include <QTemporaryDir>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <vector>

using conference::media::MicrophoneFeed;

namespace {

struct Timed {
    GstClockTime pts = GST_CLOCK_TIME_NONE;
    GstClockTime duration = GST_CLOCK_TIME_NONE;
    gsize bytes = 0;
};

class MicrophoneFeedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gst_init(nullptr, nullptr);
        ASSERT_TRUE(dir_.isValid());
        GError* error = nullptr;
        pipeline_ = gst_parse_launch(
            "appsrc name=mic is-live=true format=time ! appsink name=out sync=false emit-signals=false", &error);
        ASSERT_EQ(error, nullptr) << error->message;
        mic_ = gst_bin_get_by_name(GST_BIN(pipeline_), "mic");
        out_ = gst_bin_get_by_name(GST_BIN(pipeline_), "out");
        ASSERT_NE(gst_element_set_state(pipeline_, GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
    }
    void TearDown() override
    {
        if (pipeline_)
            gst_element_set_state(pipeline_, GST_STATE_NULL);
        for (GstElement* e : { mic_, out_, pipeline_ })
            if (e)
                gst_object_unref(e);
    }
    // The next `count` buffers the feed pushed.
    std::vector<Timed> pull(int count)
    {
        std::vector<Timed> got;
        for (int i = 0; i < count; ++i) {
            GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(out_), 10 * GST_SECOND);
            if (!sample)
                break;
            GstBuffer* b = gst_sample_get_buffer(sample);
            got.push_back({ GST_BUFFER_PTS(b), GST_BUFFER_DURATION(b), gst_buffer_get_size(b) });
            gst_sample_unref(sample);
        }
        return got;
    }

    QTemporaryDir dir_;
    GstElement* pipeline_ = nullptr;
    GstElement* mic_ = nullptr;
    GstElement* out_ = nullptr;
};

// Each 20 ms buffer starts exactly where the sound before it ends, from a
// start at the pipeline's running time; after a pause the sound is timed
// from when it starts again, never before what was sent.
TEST_F(MicrophoneFeedTest, EachBufferIsTimedByTheSoundBeforeIt)
{
    const QString file = dir_.filePath(QStringLiteral("mic.wav"));
    ASSERT_TRUE(testsupport::writeFile(file, soundfiles::tone(440)));
    MicrophoneFeed feed(mic_, file, {});
    ASSERT_TRUE(feed.hasInput()) << feed.problem().toStdString();
    constexpr GstClockTime kChunk = 20 * GST_MSECOND;
    constexpr gsize kChunkBytes = soundfiles::kRate * 2 / 50;
    GstClockTime lastEnd = 0;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        feed.start();
        const std::vector<Timed> got = pull(60);
        feed.stop();
        ASSERT_EQ(got.size(), 60u);
        ASSERT_TRUE(GST_CLOCK_TIME_IS_VALID(got[0].pts));
        EXPECT_GE(got[0].pts, lastEnd);
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].bytes, kChunkBytes) << k;
            EXPECT_EQ(got[k].pts, got[0].pts + k * kChunk) << k;
            EXPECT_EQ(got[k].duration, kChunk) << k;
        }
        lastEnd = got.back().pts + kChunk;
        // What was pushed before the stop is not taken for the next round.
        ASSERT_TRUE(testsupport::runUntil([this] {
            guint64 queued = 0;
            g_object_get(mic_, "current-level-bytes", &queued, nullptr);
            return queued == 0;
        }));
        while (GstSample* left = gst_app_sink_try_pull_sample(GST_APP_SINK(out_), 50 * GST_MSECOND)) {
            lastEnd = GST_BUFFER_PTS(gst_sample_get_buffer(left)) + kChunk;
            gst_sample_unref(left);
        }
    }
}

} // namespace
