/*
 * Checks the timing side of the design library without a window: how elapsed time becomes
 * progress, how a curve bends it, and how keyframe lists turn progress into a pose, an opacity or
 * a scalar. Most tests call the library's functions directly and compare plain numbers; the last
 * part goes through a MotionProvider object and its change signal. Table-driven tests come in
 * pairs, where the data function fills rows and its namesake reads one row per run. The tests
 * share no state, so their order does not matter.
 */
#include "Keyframes.h"
#include "MascotKeyframes.h"
#include "MotionLevel.h"
#include "MotionProvider.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <optional>

// Lets an optional double be a column type in QTest's tables and be read back with QFETCH.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// With both control points on the diagonal the curve returns its input, so expected values can be
// worked out as plain fractions.
constexpr CubicBezier linear{0, 0, 1, 1};
constexpr CubicBezier easeInOut{0.42, 0, 0.58, 1};
constexpr double tolerance = 1e-6;

// The bound is absolute, which works for the zeros many rows expect, where a relative comparison
// would not. A NaN on either side compares false and so fails the check.
bool near(double a, double b)
{
    return std::abs(a - b) < tolerance;
}

// Builds a stop that speaks for the opacity channel alone: pose and scalar stay empty. One stop
// may carry several offsets, as {0, 1} does further down.
KeyStop opacityStop(std::vector<double> at, double opacity)
{
    return KeyStop{.at = std::move(at), .pose = std::nullopt, .opacity = opacity, .scalar = std::nullopt};
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is not a test itself: it
// supplies the rows for the slot of the same name without that ending.
class TestKeyframes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void progress_data()
    {
        // Each row must stream its values in the order of these columns and with exactly these
        // types. That is why whole numbers are written 1.0 and the enum is cast to int.
        QTest::addColumn<double>("duration");
        QTest::addColumn<double>("delay");
        QTest::addColumn<double>("iterations");
        QTest::addColumn<bool>("alternate");
        QTest::addColumn<int>("fill");
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<std::optional<double>>("expected");

        using F = CSSAnimation::Fill;
        // A typed empty value is needed here, since std::nullopt has a type of its own and would
        // not match the column.
        const std::optional<double> none;
        QTest::newRow("before the delay, fill both") << 1.0 << 0.5 << 1.0 << false << int(F::both) << 0.2 << std::optional(0.0);
        QTest::newRow("before the delay, fill forwards") << 1.0 << 0.5 << 1.0 << false << int(F::forwards) << 0.2 << none;
        QTest::newRow("before the delay, fill none") << 1.0 << 0.5 << 1.0 << false << int(F::none) << 0.2 << none;
        // The delay's end belongs to the run: at elapsed 0.5 with delay 0.5 the animation is
        // already at 0, whatever the fill.
        QTest::newRow("at the delay, fill none") << 1.0 << 0.5 << 1.0 << false << int(F::none) << 0.5 << std::optional(0.0);
        QTest::newRow("at the delay, fill forwards") << 1.0 << 0.5 << 1.0 << false << int(F::forwards) << 0.5 << std::optional(0.0);
        // Half a second into a duration of 2 is 0.5 / 2 = 0.25.
        QTest::newRow("running") << 2.0 << 0.0 << 1.0 << false << int(F::none) << 0.5 << std::optional(0.25);
        // The end does not belong to the run: at exactly 1.0 of 1.0 there is no value left unless
        // the fill keeps one.
        QTest::newRow("ended, fill none") << 1.0 << 0.0 << 1.0 << false << int(F::none) << 1.0 << none;
        // An even count of alternating iterations finishes on a backwards pass, so the held value
        // is 0; an odd count finishes forwards, at 1.
        QTest::newRow("two alternating iterations end at 0") << 1.0 << 0.0 << 2.0 << true << int(F::forwards) << 5.0 << std::optional(0.0);
        QTest::newRow("three alternating iterations end at 1") << 1.0 << 0.0 << 3.0 << true << int(F::forwards) << 5.0 << std::optional(1.0);
        QTest::newRow("two iterations without alternate end at 1") << 1.0 << 0.0 << 2.0 << false << int(F::forwards) << 5.0 << std::optional(1.0);
        // 1.5 iterations end like 2 would: the started second pass counts as whole, it runs
        // backwards, and the held value is 0 and not 0.5.
        QTest::newRow("fractional iterations end on a whole end") << 1.0 << 0.0 << 1.5 << true << int(F::forwards) << 5.0 << std::optional(0.0);
        // 3.0 / 2.0 is 1.5 iterations: halfway through the second pass, which runs backwards, so 1
        // - 0.5 = 0.5. In the next row 4.5 / 2.0 is 2.25, a quarter into the third pass, forwards
        // again.
        QTest::newRow("infinite alternate, backwards") << 2.0 << 0.0 << CSSAnimation::infinite << true << int(F::none) << 3.0 << std::optional(0.5);
        QTest::newRow("infinite alternate, forwards again") << 2.0 << 0.0 << CSSAnimation::infinite << true << int(F::none) << 4.5 << std::optional(0.25);
        // Dividing elapsed by a duration of 0 has no usable result, so this case has to give the
        // end value directly.
        QTest::newRow("zero duration has ended at once") << 0.0 << 0.0 << 1.0 << false << int(F::forwards) << 0.0 << std::optional(1.0);
    }

    void progress()
    {
        QFETCH(double, duration);
        QFETCH(double, delay);
        QFETCH(double, iterations);
        QFETCH(bool, alternate);
        QFETCH(int, fill);
        QFETCH(double, elapsed);
        QFETCH(std::optional<double>, expected);
        CSSAnimation animation{.keyframes = {}, .duration = duration, .ease = linear, .delay = delay,
                               .iterations = iterations, .alternate = alternate, .fill = CSSAnimation::Fill(fill)};
        const std::optional<double> progress = animation.progress(elapsed);
        // Must come before the value check: a failed QCOMPARE leaves the function, so the
        // dereference below is reached only when both sides hold a value.
        QCOMPARE(progress.has_value(), expected.has_value());
        if (expected)
            QVERIFY2(near(*progress, *expected), qPrintable(QString::number(*progress)));
    }

    void bezier_data()
    {
        QTest::addColumn<double>("x1");
        QTest::addColumn<double>("y1");
        QTest::addColumn<double>("x2");
        QTest::addColumn<double>("y2");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");

        for (double x : {0.0, 0.1, 0.37, 0.5, 0.9, 1.0})
            QTest::addRow("linear at %g", x) << 0.0 << 0.0 << 1.0 << 1.0 << x << x;
        QTest::newRow("ease-in-out is symmetric at the middle") << 0.42 << 0.0 << 0.58 << 1.0 << 0.5 << 0.5;
        // Values from solving x(s) = 0.25 for the ease-in-out curve by hand: s = 0.3066…
        QTest::newRow("ease-in-out at a quarter") << 0.42 << 0.0 << 0.58 << 1.0 << 0.25 << 0.129162;
        // Input outside 0 to 1 gives the value of the nearer end; the curve is not continued past
        // it.
        QTest::newRow("below 0 clamps") << 0.42 << 0.0 << 0.58 << 1.0 << -0.5 << 0.0;
        QTest::newRow("above 1 clamps") << 0.42 << 0.0 << 0.58 << 1.0 << 1.5 << 1.0;
        QTest::newRow("flat start falls back to bisection") << 1.0 << 0.0 << 1.0 << 1.0 << 0.001 << 0.0;
    }

    void bezier()
    {
        QFETCH(double, x1);
        QFETCH(double, y1);
        QFETCH(double, x2);
        QFETCH(double, y2);
        QFETCH(double, x);
        QFETCH(double, y);
        const double solved = CubicBezier{x1, y1, x2, y2}.solve(x);
        // Looser than near(), because the hand-solved 0.129162 is given to six decimals only.
        QVERIFY2(std::abs(solved - y) < 1e-5, qPrintable(QString::number(solved, 'g', 10)));
    }

    void overshootingCurveExceedsTheNextStop()
    {
        // A control point with y above 1 pulls the curve past its target. At parameter 0.5 this
        // one has x = 0.425 and y = 1.1, so a solver that clamped its result to 1 would fail here.
        const CubicBezier overshoot{0.3, 1.6, 0.5, 1};
        double highest = 0;
        for (int i = 1; i < 100; ++i)
            highest = std::max(highest, overshoot.solve(i / 100.0));
        QVERIFY(highest > 1.0);
    }

    void samplingEasesEachInterval()
    {
        const Keyframes bob = MascotKeyframes::idleBob();
        // The easing applies inside the interval between two stops, not to the whole run. Progress
        // 0.25 is the middle of 0 to 0.5, eases to 0.5, and gives half of -5. Easing the whole run
        // first would give 0.129 and a much smaller lift.
        QVERIFY(near(bob.pose({}, 0.25, easeInOut).ty, -2.5));
        QVERIFY(near(bob.pose({}, 0.5, easeInOut).ty, -5));
        QVERIFY(near(bob.pose({}, 1, easeInOut).ty, 0));
    }

    void singleInnerStopStartsAndEndsAtBase()
    {
        const Keyframes shadow = MascotKeyframes::partyShadow();
        // The list's one opacity stop is at 0.45. With no stop at 0 or 1, the passed base of 0.13
        // stands in at both ends.
        QVERIFY(near(shadow.value(Keyframes::Channel::opacity, 0.13, 0, linear), 0.13));
        QVERIFY(near(shadow.value(Keyframes::Channel::opacity, 0.13, 0.45, linear), 0.05));
        QVERIFY(near(shadow.value(Keyframes::Channel::opacity, 0.13, 1, linear), 0.13));
    }

    void equalOffsetsKeepCollectionOrder()
    {
        // Two stops share offset 0.5, and the stop for 0 and 1 is listed last. The list has to be
        // put in offset order without swapping equals, so 0.2 stays before 0.8.
        const Keyframes frames{{opacityStop({0.5}, 0.2), opacityStop({0.5}, 0.8), opacityStop({0, 1}, 0)}};
        // An offset belongs to the interval that ends there, so exactly 0.5 gives the first of the
        // two equal stops. At 0.75 the value is halfway from 0.8 to 0, which is 0.4.
        QVERIFY(near(frames.value(Keyframes::Channel::opacity, 1, 0.5, linear), 0.2));
        // Just above the offset the interval starts from the second of the two.
        QVERIFY(near(frames.value(Keyframes::Channel::opacity, 1, 0.75, linear), 0.4));
    }

    void channelWithoutStopsGivesTheBase()
    {
        // Five different numbers, so that a lost or swapped field shows. The comparison can be
        // exact because the base comes back untouched.
        const Pose base{1, 2, 3, 4, 5};
        QCOMPARE(MascotKeyframes::scanBeamPulse().pose(base, 0.3, linear), base);
        QCOMPARE(MascotKeyframes::idleBob().value(Keyframes::Channel::scalar, 7, 0.3, linear), 7.0);
        // The base of 1 has no influence here or at progress 1, since this list has opacity stops
        // of its own there.
        QVERIFY(near(MascotKeyframes::scanBeamPulse().value(Keyframes::Channel::opacity, 1, 0.5, linear), 0.26));
        QVERIFY(near(MascotKeyframes::scanBeamPulse().value(Keyframes::Channel::opacity, 1, 1, linear), 0.08));
    }

    void mascotTables_data()
    {
        // An index into the array in mascotTables(); the two orders have to change together.
        QTest::addColumn<int>("list");
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("expected");

        QTest::newRow("blink closed at 0.5") << 0 << 0.5 << "sy" << 0.0;
        QTest::newRow("blink open at 0.94") << 0 << 0.94 << "sy" << 1.0;
        // 0.97 lies halfway between 0.94, where sy is 1, and the end of the run, hence 0.5.
        QTest::newRow("blink closing at 0.97") << 0 << 0.97 << "sy" << 0.5;
        // Pose and opacity are sampled on their own stops. The pose runs straight from start to
        // end, while opacity has an extra peak at 0.1; 0.55 is halfway from there to 1, so it has
        // faded to 0.5.
        QTest::newRow("confetti pose from its two ends") << 1 << 0.5 << "ty" << 110.0;
        QTest::newRow("confetti opacity peaks at 0.1") << 1 << 0.1 << "opacity" << 1.0;
        QTest::newRow("confetti opacity fades") << 1 << 0.55 << "opacity" << 0.5;
        QTest::newRow("puff swell stays enlarged at 1") << 2 << 1.0 << "sx" << 1.07;
        QTest::newRow("hoot ring starts small") << 3 << 0.0 << "sx" << 0.3;
        QTest::newRow("hoot ring starts visible") << 3 << 0.0 << "opacity" << 0.9;
        QTest::newRow("hoot ring ends large") << 3 << 1.0 << "sx" << 3.4;
        QTest::newRow("hoot ring ends invisible") << 3 << 1.0 << "opacity" << 0.0;
        QTest::newRow("question still hidden at 0.2") << 4 << 0.2 << "opacity" << 0.0;
        QTest::newRow("question still unscaled at 0.2") << 4 << 0.2 << "sx" << 0.0;
        QTest::newRow("head spin holds 270") << 5 << 0.6 << "rotation" << 270.0;
        QTest::newRow("check draw is linear") << 6 << 0.3 << "scalar" << 0.3;
    }

    void mascotTables()
    {
        QFETCH(int, list);
        QFETCH(double, progress);
        QFETCH(QString, field);
        QFETCH(double, expected);
        // Taking addresses works because these functions hand out references to lists that outlive
        // the call.
        const Keyframes *frames[] = {&MascotKeyframes::blink(), &MascotKeyframes::confettiFall(),
                                     &MascotKeyframes::puffSwell(), &MascotKeyframes::hootRing(),
                                     &MascotKeyframes::questionPop(), &MascotKeyframes::headSpin(),
                                     &MascotKeyframes::checkDraw()};
        const Keyframes &k = *frames[list];
        const Pose pose = k.pose({}, progress, linear);
        double value = 0;
        // The first four fields come from the sampled pose; opacity and scalar are channels with
        // their own lookup. A name not listed here falls through to the scalar channel, so a
        // misspelt field in a row is not reported as such.
        if (field == u"sx")
            value = pose.sx;
        else if (field == u"sy")
            value = pose.sy;
        else if (field == u"ty")
            value = pose.ty;
        else if (field == u"rotation")
            value = pose.rotation;
        else if (field == u"opacity")
            value = k.value(Keyframes::Channel::opacity, 1, progress, linear);
        else
            value = k.value(Keyframes::Channel::scalar, 0, progress, linear);
        QVERIFY2(near(value, expected), qPrintable(QString::number(value)));
    }

    void motionLevels()
    {
        // Names match exactly, case included, and an unknown or empty one gives no level instead
        // of a default.
        QCOMPARE(Motion::fromRaw(u"calm"), std::optional(MotionLevel::calm));
        QCOMPARE(Motion::fromRaw(u"Calm"), std::nullopt);
        QCOMPARE(Motion::fromRaw(u""), std::nullopt);
        for (MotionLevel level : {MotionLevel::full, MotionLevel::calm, MotionLevel::reduced})
            QCOMPARE(Motion::fromRaw(Motion::rawValue(level)), std::optional(level));
        // The second argument wins: when it is true the result is reduced, otherwise the chosen
        // level passes through.
        QCOMPARE(Motion::merged(MotionLevel::calm, true), MotionLevel::reduced);
        QCOMPARE(Motion::merged(MotionLevel::calm, false), MotionLevel::calm);
        QVERIFY(!Motion::animates(MotionLevel::reduced));
    }

    void motionPresets()
    {
        // The values are curve, duration and delay, with times in seconds.
        QCOMPARE(Motion::snap(MotionLevel::full), (MotionAnimation{{0.3, 1.4, 0.5, 1.0}, 0.3, 0}));
        QCOMPARE(Motion::bounce(MotionLevel::full), (MotionAnimation{{0.3, 1.5, 0.5, 1.0}, 0.45, 0}));
        QCOMPARE(Motion::rise(MotionLevel::full, 0.2), (MotionAnimation{{0.2, 0.9, 0.25, 1.05}, 0.55, 0.2}));
        QCOMPARE(Motion::fill(MotionLevel::full), (MotionAnimation{{0.2, 0.9, 0.25, 1.0}, 0.9, 0}));
        // Calm swaps the overshooting curves for one that never passes 1, shortens the durations,
        // and halves the delay given to rise: 0.2 becomes 0.1.
        const CubicBezier easeOut{0, 0, 0.58, 1};
        QCOMPARE(Motion::snap(MotionLevel::calm), (MotionAnimation{easeOut, 0.2, 0}));
        QCOMPARE(Motion::bounce(MotionLevel::calm), (MotionAnimation{easeOut, 0.25, 0}));
        QCOMPARE(Motion::rise(MotionLevel::calm, 0.2), (MotionAnimation{easeOut, 0.3, 0.1}));
        QCOMPARE(Motion::fill(MotionLevel::calm), (MotionAnimation{easeOut, 0.4, 0}));
        // Reduced gives no animation at all, which callers must tell apart from one of zero
        // length.
        QCOMPARE(Motion::snap(MotionLevel::reduced), std::nullopt);
        QCOMPARE(Motion::bounce(MotionLevel::reduced), std::nullopt);
        QCOMPARE(Motion::rise(MotionLevel::reduced, 0.2), std::nullopt);
        QCOMPARE(Motion::fill(MotionLevel::reduced), std::nullopt);
    }

    void providerMergesTheDesktopSetting()
    {
        MotionProvider motion;
        // Set before the spy exists, so the machine's own setting neither affects the test nor
        // adds to the signal count.
        motion.setSystemReduce(false);
        QSignalSpy changed(&motion, &MotionProvider::levelChanged);
        motion.setChosen(QStringLiteral("calm"));
        QCOMPARE(motion.level(), QStringLiteral("calm"));
        // The map given to QML holds milliseconds: calm's 0.2 s arrives as 200.
        QCOMPARE(motion.snap().value(QStringLiteral("duration")).toInt(), 200);
        motion.setChosen(QStringLiteral("Calm")); // not a level: ignored
        motion.setChosen(QStringLiteral("calm")); // equal: silent
        QCOMPARE(changed.count(), 1);

        motion.setSystemReduce(true);
        QCOMPARE(motion.level(), QStringLiteral("reduced"));
        // The desktop setting covers the user's choice without overwriting it, so calm returns
        // once the setting is off again.
        QCOMPARE(motion.chosen(), QStringLiteral("calm"));
        QVERIFY(!motion.snap().value(QStringLiteral("animates")).toBool());
        motion.setSystemReduce(false);
        QCOMPARE(motion.level(), QStringLiteral("calm"));
        QCOMPARE(motion.rise(0.2).value(QStringLiteral("delay")).toInt(), 100);
    }

    void countUp_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("shown");
        QTest::newRow("half rounds up") << 72.5 << qint64(73);
        QTest::newRow("below half rounds down") << 72.49 << qint64(72);
        QTest::newRow("negative half rounds away from zero") << -0.5 << qint64(-1);
        // Neither NaN nor 1e300 has a qint64 value, and converting them directly is undefined in
        // C++, so both need a defined result before the cast.
        QTest::newRow("not a number shows 0") << std::nan("") << qint64(0);
        QTest::newRow("huge is clamped") << 1e300 << std::numeric_limits<qint64>::max();
    }

    void countUp()
    {
        QFETCH(double, value);
        QFETCH(qint64, shown);
        QCOMPARE(Motion::countUpInteger(value), shown);
    }
};

// Supplies main() with a QCoreApplication, which needs no display. As the class is declared in a
// .cpp file, its moc output has to be included below it.
QTEST_GUILESS_MAIN(TestKeyframes)
#include "tst_keyframes.moc"
