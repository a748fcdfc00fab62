/*
 * Checks the album's page arithmetic, where pages are numbered from zero inside the program but
 * labelled from one.
 */
#include "program/album/pages.h"

#include "tests/support/qstringprint.h"

#include <gtest/gtest.h>

TEST(Pages, PageCountAndBoundsFollowThirtySixPicturePages)
{
    struct Cas {
        int images;
        int pages;
        int premiereDeLaDernierePage;
    };
    // Both sides of each boundary: 36 pictures fill one page, the 37th opens a second whose first
    // index is 36.
    for (const Cas &cas : {Cas{1, 1, 0}, Cas{36, 1, 0}, Cas{37, 2, 36}, Cas{72, 2, 36}, Cas{73, 3, 72}}) {
        SCOPED_TRACE(cas.images);
        EXPECT_EQ(Pages::nombrePages(cas.images), cas.pages);
        EXPECT_EQ(Pages::premiereImage(cas.pages - 1), cas.premiereDeLaDernierePage);
    }
    EXPECT_EQ(Pages::nombrePages(0), 0);
}

TEST(Pages, PageLabelWritesTheNumberWithASignBlank)
{
    EXPECT_EQ(Pages::etiquettePage(0), QStringLiteral(" Page =====>>   1"));
    EXPECT_EQ(Pages::etiquettePage(11), QStringLiteral(" Page =====>>   12"));
}
