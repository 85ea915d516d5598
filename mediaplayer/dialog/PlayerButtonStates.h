// Which of Open, Play, Stop and Pause are usable after each step of the
// player. Snapshot and Exit are always usable.
#pragma once

enum class PlayerStep { DialogStart, Loaded, Playing, Paused, Stopped, EndedWithoutLoop };

struct PlayerButtons {
    bool open = false;
    bool play = false;
    bool stop = false;
    bool pause = false;

    bool operator==(const PlayerButtons&) const = default;
};

constexpr PlayerButtons ButtonsAfter(PlayerStep step)
{
    switch (step) {
    case PlayerStep::DialogStart:
    case PlayerStep::Stopped:
        return {true, false, false, false};
    case PlayerStep::Loaded:
    case PlayerStep::Paused:
    case PlayerStep::EndedWithoutLoop:
        return {false, true, true, false};
    case PlayerStep::Playing:
        return {false, false, true, true};
    }
    return {};
}
