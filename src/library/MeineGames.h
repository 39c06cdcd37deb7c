#pragma once
// The library screen: for each of the three save slots, whether it holds a tree game or a space
// game, with the reader's own picture on its entry. A slot with a tree picture counts as a tree
// game even when it also holds space-game pictures; a slot with no ship or projectile picture is
// not listed. Starting a listed game is the entry's own button (StarteSpiel).

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Behaviour.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kap {

class GameSystem;

class MeineGames : public Behaviour {
public:
    // The largest side of the copy an entry shows.
    static constexpr int kPictureSide = 256;

    Ref<GameSystem> myGameSystem;
    // Data folder + "/".
    std::string targetFolder;
    // Per slot: the space-game entry and the tree-game entry, each with a child picture.
    std::vector<Ref<Object>> SpaceGame, BaumGame;
    // Shown while no slot holds a game.
    Ref<Object> keineSpiele, keineSpieleText;
    // The result of the last LoadPNG.
    SpriteRef mySprite;
    // A space game's picture for the pineapple and the pizza theme.
    SpriteRef myAnanas, myPizza;

    void Start() override;

    // Loads the PNG file (a full path) into mySprite with `pixels` picture pixels per world
    // unit; mySprite is empty when the file is missing or not a picture.
    void LoadPNG(const std::string& filePath, float pixels);

    static void Describe(ClassInfo<MeineGames>& c);
};

} // namespace kap
