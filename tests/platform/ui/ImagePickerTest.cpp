/*
 * Drives ImagePickerController through its library file chooser and checks what reaches its
 * delegate. A Recorder delegate collects the picked images, movie paths and cancels. SetUp writes
 * a half-red, half-blue 200 x 100 PNG, a filler movie and a text file named as a PNG into a
 * temporary directory. make builds the picker, loads its view and points its chooser at that
 * directory, and choose selects a file and accepts it. With editing on, a picked picture first
 * goes to a CropView whose Choose button hands on the cropped image.
 */
#include "CropView.h"
#include "ImagePickerController.h"
#include "UiTesting.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Recorder : ImagePickerControllerDelegate
{
    QList<PickedImage> images;
    QStringList movies;
    int cancels = 0;
    void imagePickerDidFinishPickingImage(ImagePickerController *, const PickedImage &image) override
    {
        images.append(image);
    }
    void imagePickerDidFinishPickingMovie(ImagePickerController *, const QString &path) override
    {
        movies.append(path);
    }
    void imagePickerDidCancel(ImagePickerController *) override { ++cancels; }
};

class ImagePickerTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    Recorder recorder;
    // Created by make, so fileDialog and cropView can only be reached after make has run.
    std::unique_ptr<ImagePickerController> picker;

    void SetUp() override
    {
        // Left half red, right half blue, 200 x 100.
        QImage picture(200, 100, QImage::Format_RGB32);
        picture.fill(Qt::red);
        for (int y = 0; y < 100; ++y) {
            for (int x = 100; x < 200; ++x)
                picture.setPixel(x, y, QColor(Qt::blue).rgb());
        }
        ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("halves.png"))));
        QFile movie(dir.filePath(QStringLiteral("clip.mp4")));
        ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
        // Filler bytes; the tests only check that this file's path reaches the delegate.
        movie.write(QByteArray(4096, 'm'));
        QFile fake(dir.filePath(QStringLiteral("fake.png")));
        ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
        // Text under a picture suffix, so decoding it has to fail.
        fake.write("not a picture");
    }

    void make(bool editing)
    {
        picker = std::make_unique<ImagePickerController>(ImagePickerController::SourceType::PhotoLibrary);
        picker->setMediaTypes(
            ImagePickerController::MediaTypes(ImagePickerController::Image) | ImagePickerController::Movie);
        picker->setAllowsEditing(editing);
        picker->setDelegate(&recorder);
        picker->resize(320, 480);
        picker->ensureViewLoaded();
        // The chooser is fetched after the view is loaded; the assertion stops the test if no
        // chooser exists.
        ASSERT_NE(picker->fileDialog(), nullptr);
        picker->fileDialog()->setDirectory(dir.path());
    }

    // Chooses a file in the library's chooser, as a person would.
    void choose(const QString &name)
    {
        picker->fileDialog()->selectFile(dir.filePath(name));
        // accept is called through the meta-object as a slot, as the dialog's own button would.
        // processEvents then delivers anything queued by the acceptance.
        QMetaObject::invokeMethod(picker->fileDialog(), "accept");
        QCoreApplication::processEvents();
    }
};

TEST_F(ImagePickerTest, LibraryHandsOnPicturesAndMovies)
{
    make(false);
    choose(QStringLiteral("halves.png"));
    ASSERT_EQ(recorder.images.size(), 1);
    EXPECT_EQ(recorder.images[0].originalImage.size(), QSize(200, 100));
    // Without editing, editedImage stays null, and a library pick is not marked as coming from the
    // camera.
    EXPECT_TRUE(recorder.images[0].editedImage.isNull());
    EXPECT_FALSE(recorder.images[0].fromCamera);

    choose(QStringLiteral("clip.mp4"));
    EXPECT_EQ(recorder.movies, QStringList{dir.filePath(QStringLiteral("clip.mp4"))});

    // A file that only looks like a picture is no pick.
    choose(QStringLiteral("fake.png"));
    // A failed decode reports neither an image nor a cancel, so both counts stay as they were.
    EXPECT_EQ(recorder.images.size(), 1);
    EXPECT_EQ(recorder.cancels, 0);
}

TEST_F(ImagePickerTest, CropStepKeepsTheFramedPart)
{
    make(true);
    choose(QStringLiteral("halves.png"));
    EXPECT_TRUE(recorder.images.isEmpty()) << "nothing goes before the crop step";
    CropView *crop = picker->cropView();
    ASSERT_NE(crop, nullptr);
    // The largest square in the middle to begin with.
    EXPECT_EQ(crop->selection(), QRect(50, 0, 100, 100));
    crop->chooseButton()->click();
    ASSERT_EQ(recorder.images.size(), 1);
    const QImage edited = recorder.images[0].editedImage;
    ASSERT_EQ(edited.size(), QSize(100, 100));
    // Crop columns 0 to 49 come from source columns 50 to 99, which are red; columns 50 to 99 come
    // from the blue half.
    EXPECT_EQ(edited.pixelColor(10, 50), QColor(Qt::red));
    EXPECT_EQ(edited.pixelColor(90, 50), QColor(Qt::blue));
    EXPECT_EQ(recorder.images[0].originalImage.size(), QSize(200, 100));

    // A frame drawn elsewhere is what is kept; it never leaves the picture.
    choose(QStringLiteral("halves.png"));
    crop = picker->cropView();
    ASSERT_NE(crop, nullptr);
    crop->setSelection(QRect(150, 20, 100, 50));
    // x 150 with width 100 would reach 250, beyond the 200-pixel width, so the width is clamped to
    // 50. Edited pixel (25,25) comes from source (175,45), which is blue.
    EXPECT_EQ(crop->selection(), QRect(150, 20, 50, 50));
    crop->chooseButton()->click();
    ASSERT_EQ(recorder.images.size(), 2);
    EXPECT_EQ(recorder.images[1].editedImage.pixelColor(25, 25), QColor(Qt::blue));
}

TEST_F(ImagePickerTest, ClosingTheChooserCancels)
{
    make(false);
    // Rejecting the chooser directly must produce exactly one cancel and no image.
    picker->fileDialog()->reject();
    EXPECT_EQ(recorder.cancels, 1);
    EXPECT_TRUE(recorder.images.isEmpty());
}

} // namespace
