#pragma once

// The camera frame size the round's video is made at, as the Java side
// reports it. Asked until it answers a non-zero value, then kept for the
// process; 0 while the Java side gives none.
class RoundVideoSize {
public:
    static int width();
    static int height();
    // Forgets the kept values (tests).
    static void reset();
};
