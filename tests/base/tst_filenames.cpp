// File names made from typed text: nothing of it may name another folder or
// a name a file system refuses.
#include "TestSupport.h"

#include "base/FileNames.h"

class TestFileNames : public QObject {
    Q_OBJECT
private slots:
    void usable_data();
    void usable();
};

// Each row pairs typed text with the name expected from it, one case per kind of character the
// function must change or keep.
void TestFileNames::usable_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::newRow("an act number with a slash") << "30-12345678-1 2007-06 Actas 12/3 Cuota 4"
                                                << "30-12345678-1 2007-06 Actas 12-3 Cuota 4";
    // Dots stay and only the slashes change, so the result is one name with no folder part.
    QTest::newRow("a way out of the folder") << "../../etc/passwd" << "..-..-etc-passwd";
    // Each reserved mark becomes one hyphen of its own: the adjacent ?" give two hyphens, not one.
    QTest::newRow("every reserved mark") << "a:b*c?\"d<e>f|g\\h" << "a-b-c--d-e-f-g-h";
    // Tab and newline inside become spaces, while the outer blanks and the trailing control
    // character go.
    QTest::newRow("control characters and blanks") << "  LA\tESQUINA\nS.A.\x01 " << "LA ESQUINA S.A.";
    // Letters outside ASCII pass unchanged.
    QTest::newRow("accents stay") << "Panadería Ñandú" << "Panadería Ñandú";
}

void TestFileNames::usable()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QCOMPARE(FileNames::usable(typed), name);
}

TALVEN_TEST_MAIN(TestFileNames)
#include "tst_filenames.moc"
