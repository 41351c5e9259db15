/*
 * Follows images and other resources from creation through lookup to closing. A command stores the
 * image in the table of the web view that called it and answers with an id, and later commands
 * find it only through that id and that caller. The tests also reach into the same tables
 * directly, to add resources no command creates and to use images as other code would. Pixel data
 * is checked against its size when an image is used, not when it is made.
 */
#include <gtest/gtest.h>

#include "commands/image_module.h"
#include "commands/image_resource.h"
#include "config/default_icon.h"
#include "module_call.h"

namespace pelmora::commands {
namespace {

using testing::Answer;
using testing::Caller;

class ImageAndResources : public ::testing::Test, protected testing::ModuleHarness {
protected:
    // The default caller is the web view "main" in the window "main". On failure the test is
    // marked as failed and gets 0 as the id, so it still runs on.
    uint32_t new_image(json::Value rgba, uint32_t width, uint32_t height, Caller caller = {})
    {
        Answer made = call("plugin:image|new",
            json::Value { { "rgba", rgba }, { "width", width }, { "height", height } }, caller);
        EXPECT_TRUE(made.ok()) << made.failure();
        return made.ok() ? made.json().get<uint32_t>() : 0;
    }
    static json::Value rid(uint32_t id) { return json::Value { { "rid", id } }; }
    // One message serves for an id that is closed, held by another owner, or of the wrong kind, so
    // a page cannot tell these apart.
    static std::string invalid(uint32_t id)
    {
        return "The resource id " + std::to_string(id) + " is invalid.";
    }
};

TEST_F(ImageAndResources, NewRgbaAndSizeRoundTrip)
{
    // Two pixels of four bytes each, which fits the 2x1 size.
    const json::Value pixels = { 255, 0, 0, 255, 0, 255, 0, 128 };
    uint32_t image = new_image(pixels, 2, 1);
    EXPECT_EQ(call("plugin:image|rgba", rid(image)).json(), pixels);
    EXPECT_EQ(
        call("plugin:image|size", rid(image)).json(), (json::Value { { "width", 2 }, { "height", 1 } }));

    // Another web view's table does not hold it; a closed image is gone.
    EXPECT_EQ(call("plugin:image|size", rid(image), { .webview = "second" }).failure(), invalid(image));
    // Closing takes the id out of the table, which is why a second close fails just like a read.
    ASSERT_TRUE(call("plugin:resources|close", rid(image)).ok());
    EXPECT_EQ(call("plugin:image|rgba", rid(image)).failure(), invalid(image));
    EXPECT_EQ(call("plugin:resources|close", rid(image)).failure(), invalid(image));
}

TEST_F(ImageAndResources, NewDoesNotCheckTheByteCountButUseDoes)
{
    // A 4x4 image needs 4 * 4 * 4 = 64 bytes and gets 3. It is still created, and its bytes can be
    // read back unchanged.
    uint32_t short_image = new_image(json::Value { 1, 2, 3 }, 4, 4);
    EXPECT_EQ(call("plugin:image|rgba", rid(short_image)).json(), (json::Value { 1, 2, 3 }));

    // Must name the owner that the default caller stores its images under, or the lookups below
    // would find nothing.
    const auto table = bridge::ResourceOwner::webview("main", "main");
    auto used = image_for_use(ImageArg { ImageResourceId { short_image } }, services.resources(), table);
    ASSERT_FALSE(used);
    EXPECT_EQ(used.error(), "invalid RGBA image: a 4x4 image needs 64 bytes (4 per pixel), found 3");

    uint32_t good = new_image(json::Value { 9, 9, 9, 9 }, 1, 1);
    auto pixels = image_for_use(ImageArg { ImageResourceId { good } }, services.resources(), table);
    ASSERT_TRUE(pixels) << pixels.error();
    EXPECT_EQ((*pixels)->rgba, (std::vector<uint8_t> { 9, 9, 9, 9 }));
    // The pixels stay with whoever uses them after the page closes the image.
    ASSERT_TRUE(call("plugin:resources|close", rid(good)).ok());
    EXPECT_EQ((*pixels)->width, 1u);
    // The close ended the id, not the pixels: a new lookup fails while the earlier result is still
    // readable.
    EXPECT_EQ(image_for_use(ImageArg { ImageResourceId { good } }, services.resources(), table).error(),
        invalid(good));
}

TEST_F(ImageAndResources, ArgumentErrorsOfNew)
{
    struct Case {
        json::Value body;
        std::string_view message;
    };
    // Values are checked against their range as well as their type: 256 is too large for a byte
    // and -1 is no unsigned number. An empty pixel array is accepted, so the third case gets as
    // far as the width.
    const Case cases[] = {
        { { { "width", 1 }, { "height", 1 } },
            "invalid args `rgba` for command `new`: command new missing required key rgba" },
        { { { "rgba", { 256 } }, { "width", 1 }, { "height", 1 } },
            "invalid args `rgba` for command `new`: invalid value: integer `256`, expected u8" },
        { { { "rgba", json::Value::array() }, { "width", -1 }, { "height", 1 } },
            "invalid args `width` for command `new`: invalid value: integer `-1`, expected u32" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(call("plugin:image|new", c.body).failure(), c.message) << c.body.dump();
}

TEST_F(ImageAndResources, DecodingCommandsFailBeforeReadingArguments)
{
    // The same failure is expected for a JSON body and for raw bytes, so the answer cannot depend
    // on how the arguments are sent.
    for (std::string_view operation : { "from_bytes", "from_path" }) {
        std::string expected
            = std::string(operation) + " needs image-decoding support, which this client does not have";
        std::string command = "plugin:image|" + std::string(operation);
        EXPECT_EQ(call(command, json::Value { { "bytes", { 1, 2 } }, { "path", "/tmp/x.png" } }).failure(),
            expected);
        EXPECT_EQ(call(command, bridge::Bytes { 1, 2, 3 }).failure(), expected);
    }
}

TEST_F(ImageAndResources, DefaultWindowIconIsANewImageEachTime)
{
    Answer first = call("plugin:app|default_window_icon");
    Answer second = call("plugin:app|default_window_icon");
    ASSERT_TRUE(first.ok() && second.ok()) << first.failure() << second.failure();
    // Different ids mean that a page can close one icon and keep the other.
    EXPECT_NE(first.json(), second.json());

    platform::ImageView icon = config::default_window_icon();
    // 32 * 32 pixels of four bytes make 4096. The view gives only a pointer here, so the length
    // has to be spelled out.
    std::vector<uint8_t> expected(icon.rgba, icon.rgba + 4096);
    for (const Answer& made : { first, second }) {
        json::Value pixels = call("plugin:image|rgba", rid(made.json().get<uint32_t>())).json();
        EXPECT_EQ(pixels.get<std::vector<uint8_t>>(), expected);
        EXPECT_EQ(call("plugin:image|size", rid(made.json().get<uint32_t>())).json(),
            (json::Value { { "width", 32 }, { "height", 32 } }));
    }
}

TEST_F(ImageAndResources, CloseFindsTheWindowsAndTheApplicationsResources)
{
    auto& tables = services.resources();
    // A resource that is no image, for trying out lookups that find the wrong kind.
    struct Plain : bridge::Resource { };
    uint32_t in_window = tables.add(bridge::ResourceOwner::window("main"), std::make_shared<Plain>());
    uint32_t in_app = tables.add(bridge::ResourceOwner::application(), std::make_shared<Plain>());
    // Belongs to a window that is not the caller's. Close looks in the tables of the calling
    // window and the application, but not in this one.
    uint32_t in_other_window = tables.add(bridge::ResourceOwner::window("other"), std::make_shared<Plain>());

    // A resource of another kind is no image.
    EXPECT_EQ(call("plugin:image|size", rid(in_app)).failure(), invalid(in_app));
    EXPECT_TRUE(call("plugin:resources|close", rid(in_window)).ok());
    EXPECT_TRUE(call("plugin:resources|close", rid(in_app)).ok());
    EXPECT_EQ(call("plugin:resources|close", rid(in_other_window)).failure(), invalid(in_other_window));
    // The refused close must also have left the resource in place.
    EXPECT_EQ(tables.count(bridge::ResourceOwner::window("other")), 1u);
    // A number written as a string is not converted.
    EXPECT_EQ(call("plugin:resources|close", json::Value { { "rid", "7" } }).failure(),
        "invalid args `rid` for command `close`: invalid type: string \"7\", expected u32");
}

TEST_F(ImageAndResources, ImagesGoWithTheirWebView)
{
    uint32_t image = new_image(json::Value { 1, 2, 3, 4 }, 1, 1, { .webview = "side", .window = "main" });
    // The image belongs to the web view "side", yet destroying the window that holds the view is
    // enough to drop it.
    services.resources().on_window_destroyed("main");
    EXPECT_EQ(call("plugin:image|size", rid(image), { .webview = "side", .window = "main" }).failure(),
        invalid(image));
}

} // namespace
} // namespace pelmora::commands
