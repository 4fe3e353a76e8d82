#include "wire/commatext.h"

#include <gtest/gtest.h>

// Lists written and read back: the text is what collector files hold, and reading it gives the
// same items, empty ones and quotes included.
TEST(CommaText, RoundTrips)
{
    struct Case
    {
        QStringList items;
        const char *text;
    };
    const Case cases[] = {
        {{}, ""},
        {{"NODE1"}, "NODE1"},
        {{"a@x.net", "b@x.net"}, "a@x.net,b@x.net"},
        {{"Ann Lee <ann@x.net>", "bob@x.net"}, "\"Ann Lee <ann@x.net>\",bob@x.net"},
        {{"A", "B C", "", "D\"E", "F,G"}, "A,\"B C\",\"\",\"D\"\"E\",\"F,G\""},
        {{"say \"hi\"", "a,b", ""}, "\"say \"\"hi\"\"\",\"a,b\",\"\""},
        {{""}, "\"\""},
        {{"\"", "tab\there"}, "\"\"\"\",\"tab\there\""},
        {{"S", "MY NODE", "Q\"T"}, "S,\"MY NODE\",\"Q\"\"T\""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(korv::commatext(c.items), QLatin1String(c.text));
        EXPECT_EQ(korv::fromcommatext(QString::fromLatin1(c.text)), c.items) << c.text;
    }
}

// Texts typed or edited by hand: blanks separate like commas, two commas in a row leave an
// empty item, and a quote opens an item only at its start.
TEST(CommaText, ReadsHandWrittenTexts)
{
    struct Case
    {
        const char *text;
        QStringList items;
    };
    const Case cases[] = {
        {"1 2,3", {"1", "2", "3"}},
        {"A B, C", {"A", "B", "C"}},
        {" a b , c,", {"a", "b", "c"}},
        {"a,,b", {"a", "", "b"}},
        {",a", {"", "a"}},
        {"\"A B\",C", {"A B", "C"}},
        {"\"a\"b,c", {"a", "b", "c"}},
        {"ab\"c", {"ab\"c"}},
        {"\"open to the end", {"open to the end"}},
        {"  \t ", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(korv::fromcommatext(QString::fromLatin1(c.text)), c.items) << c.text;
}
