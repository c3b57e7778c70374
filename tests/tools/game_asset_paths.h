// Every content file the game names, by kind, as the game spells the paths (relative to the run tree).
#pragma once
#include <algorithm>
#include <string>
#include <vector>

namespace gameassets {

// Each prefix ends in a backslash, so a file name is appended directly. They must stay above
// k3dSounds and kLoops, whose entries are built from them during static initialization in order of
// definition. On a POSIX system a backslash is an ordinary character in a file name, so a caller
// that opens these paths there has to turn them into slashes first.
inline const std::string kWeapons = "drovane_res\\sound\\weapons\\", kBike = "drovane_res\\sound\\bike\\",
                         kMenu = "drovane_res\\sound\\menu_set\\", kMusic = "drovane_res\\sound\\music\\",
                         kVoice = "drovane_res\\sound\\voice_lumo\\";

// Sounds the game creates as 3D sounds (their emitters take one channel).
inline const std::vector<std::string> k3dSounds = {
    kWeapons + "em_charge_mono.wav",
    kWeapons + "em_fire_mono.wav",
    kWeapons + "rail_charge_mono.wav",
    kWeapons + "rail_fire_mono.wav",
    kWeapons + "shoxwave_fire_mono.wav",
    kWeapons + "missile_fire_mono.wav",
    kWeapons + "shield_mono.wav",
    kWeapons + "double_damage_mono.wav",
    kWeapons + "warp_1_mono.wav",
    kWeapons + "warp_2_mono.wav",
    kWeapons + "primary_travel_mono.wav",
    kWeapons + "missile_travel_mono.wav",
    kWeapons + "missile_explosion_mono.wav",
    kWeapons + "shoxwave_travel_mono.wav",
    kWeapons + "rail_travel_mono.wav",
    kBike + "engine_main_low_mono.wav",
    kBike + "engine_main_med_mono.wav",
    kBike + "engine_main_high_mono.wav",
    kBike + "engine_top_low_mono.wav",
    kBike + "engine_top_med_mono.wav",
    kBike + "engine_top_high_mono.wav",
    kBike + "tire_slip_mono.wav",
    kBike + "engine_ai_mono.ogg",
};

// Sounds the game plays looping: the whole buffer repeats.
inline const std::vector<std::string> kLoops = {
    kWeapons + "rail_charge_stereo.wav",
    kWeapons + "shield_stereo.wav",
    kWeapons + "double_damage_stereo.wav",
    kWeapons + "em_charge_mono.wav",
    kWeapons + "rail_charge_mono.wav",
    kWeapons + "shield_mono.wav",
    kWeapons + "double_damage_mono.wav",
    kWeapons + "primary_travel_mono.wav",
    kWeapons + "missile_travel_mono.wav",
    kWeapons + "shoxwave_travel_mono.wav",
    kWeapons + "rail_travel_mono.wav",
    kBike + "engine_main_low_mono.wav",
    kBike + "engine_main_med_mono.wav",
    kBike + "engine_main_high_mono.wav",
    kBike + "engine_top_low_mono.wav",
    kBike + "engine_top_med_mono.wav",
    kBike + "engine_top_high_mono.wav",
    kBike + "engine_boost_low_stereo.wav",
    kBike + "engine_boost_med_stereo.wav",
    kBike + "engine_boost_high_stereo.wav",
    kBike + "brake_stereo.wav",
    kBike + "tire_slip_mono.wav",
    kBike + "energy_regen_stereo.wav",
    kBike + "engine_ai_mono.ogg",
    kBike + "sound_barrier\\sound_barrier_travel_stereo.wav",
    kMusic + "morvel_empire.ogg",
    kMusic + "tq_nullvoid.ogg",
    kMusic + "morvel_neighb.ogg",
    kMusic + "tq_level1.ogg",
    kMusic + "wz_terraform.ogg",
    kMusic + "brontal_electrov3.ogg",
};

// Puts together the names that neither k3dSounds nor kLoops holds, the voice lines, the numbered
// positions, and then what those two lists add: 19 + 16 + 40 + 23 + 15 = 113. A new 3D or looping
// sound therefore goes into its own list only and turns up here by itself.
inline std::vector<std::string> AllSounds() {
    // These names go in unchecked. One typed twice here would stay twice, while one that also
    // stands in k3dSounds or kLoops would still come out once.
    std::vector<std::string> s = {
        kWeapons + "hitsound_mono.wav",
        kWeapons + "primary_fire_stereo.wav",
        kWeapons + "em_charge_stereo2.wav",
        kWeapons + "em_fire_stereo.wav",
        kWeapons + "rail_fire_stereo.wav",
        kWeapons + "shoxwave_fire_stereo.wav",
        kWeapons + "missile_fire_stereo.wav",
        kWeapons + "warp_1_stereo.wav",
        kWeapons + "warp_2_stereo.wav",
        kBike + "wall_collision_stereo.wav",
        kBike + "boost_release_stereo.wav",
        kBike + "sound_barrier\\sound_barrier_enter_stereo.wav",
        kBike + "sound_barrier\\sound_barrier_exit_stereo.wav",
        kMenu + "menu_select_up.wav",
        kMenu + "menu_select_down.wav",
        kMenu + "menu_change_value.wav",
        kMenu + "menu_select.wav",
        kMenu + "menu_select_back.wav",
        kMenu + "chat_recieve.wav",
    };
    // The entries leave out folder and extension, which the loop adds: "321" becomes
    // drovane_res\sound\voice_lumo\321.wav.
    for (const char* v : {"shield_inv", "autopilot", "double_damage", "warp", "weapons_online", "shox_wave",
                          "emburst", "fusionmissile", "lancer_rail", "boost_online", "energy_crit", "321",
                          "game_completed", "game_over", "final_lap", "position_placed"})
        s.push_back(kVoice + v + ".wav");
    // Both ends are included and the numbers have no leading zeros, so the names run from
    // HumanPosition\1.wav to HumanPosition\40.wav.
    for (int i = 1; i <= 40; ++i)
        s.push_back(kVoice + "HumanPosition\\" + std::to_string(i) + ".wav");
    // Loops over pointers because a braced list of the vectors themselves would copy both. Sixteen
    // names stand in both lists: em_charge_mono.wav is added from k3dSounds and then found when
    // kLoops reaches it, so kLoops adds only 15 of its 31. The comparison is exact, so the same
    // path in another letter case or with slashes would count as a new sound.
    for (const auto* list : {&k3dSounds, &kLoops})
        for (const std::string& p : *list)
            if (std::find(s.begin(), s.end(), p) == s.end()) s.push_back(p);
    return s;
}

// Every texture the game creates: the tracks' tables, the sky and clouds, and the game's texture
// registry (sprites, bikes, wheels, engine, shadow, pickup, weapons and effects, the cube).
inline std::vector<std::string> GameTextures() {
    const std::string t = "drovane_res\\textures\\";
    // Collects 162 names: 72 written out, 15 and 6 for two tracks, 16 for weapons, 24 for the
    // bikes and 29 sprites. Unlike in AllSounds, nothing here looks for repeats, so a name added
    // to the first table must not be one that a loop below already makes.
    std::vector<std::string> s;
    // Names that fit no pattern are written out with folder and extension, and their spelling
    // matters letter by letter. track_silence has diffuse metal.dds but normal Metal.dds, and
    // track_zezev has diffuse outsidewall.dds but normal outside_wall.dds; where file names are
    // case-sensitive, evening these out would name other files.
    for (const char* f : {"emissive_map\\track_menu\\grid_alpha.dds",
                          "normal_map\\track_menu\\grid.dds",
                          "reflect_map\\grid.dds",
                          "emissive_map\\track_menu\\chevron.dds",
                          "emissive_map\\track_menu\\grid.dds",
                          "emissive_map\\track_menu\\pipeglow.dds",
                          "diffuse_map\\track_menu\\Wall_Silver.dds",
                          "normal_map\\track_menu\\Wall_Silver.dds",
                          "specular_map\\track_menu\\Wall_Silver.dds",
                          "diffuse_map\\track_menu\\pipe.dds",
                          "normal_map\\track_menu\\pipe.dds",
                          "specular_map\\track_menu\\pipe.dds",
                          "diffuse_map\\track_menu\\Metal.dds",
                          "normal_map\\track_menu\\Metal.dds",
                          "diffuse_map\\track_menu\\Rock2.dds",
                          "normal_map\\track_menu\\Rock2.dds",
                          "specular_map\\track_menu\\rock.dds",
                          "diffuse_map\\track_menu\\showroom_floor.dds",
                          "normal_map\\track_menu\\showroom_floor.dds",
                          "diffuse_map\\track_zezev\\road.dds",
                          "normal_map\\track_zezev\\road.dds",
                          "specular_map\\track_zezev\\road.dds",
                          "diffuse_map\\track_zezev\\wall_test.dds",
                          "diffuse_map\\track_zezev\\outsidewall.dds",
                          "normal_map\\track_zezev\\outside_wall.dds",
                          "specular_map\\track_zezev\\outside_wall.dds",
                          "diffuse_map\\track_zezev\\rock.dds",
                          "normal_map\\track_zezev\\rock.dds",
                          "specular_map\\track_zezev\\rock_wet.dds",
                          "diffuse_map\\track_zezev\\electric.dds",
                          "emissive_map\\track_zezev\\em_alpha.dds",
                          "diffuse_map\\track_zezev\\metal.dds",
                          "specular_map\\track_zezev\\metal.dds",
                          "diffuse_map\\track_silence\\metal.dds",
                          "normal_map\\track_silence\\Metal.dds",
                          "specular_map\\track_silence\\Metal.dds",
                          "diffuse_map\\track_silence\\building.dds",
                          "normal_map\\track_silence\\building.dds",
                          "diffuse_map\\track_phantom\\road.dds",
                          "normal_map\\track_phantom\\road.dds",
                          "diffuse_map\\track_rez\\road.dds",
                          "normal_map\\track_rez\\road.dds",
                          "emissive_map\\track_rez\\Rez_TrimBumpHGlow_emi.dds",
                          "skydome_map\\sky_dome_Blue_Sky_Clouded.dds",
                          "clouds\\4.dds",
                          "clouds\\3.dds",
                          "reflect_map\\bike_arvo.dds",
                          "reflect_map\\bike_tesk.dds",
                          "emissive_map\\bike_modern\\em_shield.dds",
                          "emissive_map\\bike_arvo\\headlight_B.dds",
                          "emissive_map\\bike_arvo\\headlight_C.dds",
                          "emissive_map\\trail\\em.dds",
                          "env_map\\Menu.dds",
                          "emissive_map\\bike_arvo\\wheelglowem.dds",
                          "diffuse_map\\engine\\dm.dds",
                          "normal_map\\engine\\nm.dds",
                          "emissive_map\\engine\\em.dds",
                          "shadow_map\\Shadow_A.dds",
                          "emissive_map\\pickups\\energy.dds",
                          "shadow_map\\target_A.dds",
                          "emissive_map\\alpha_blank.dds",
                          "shadow_map\\energy_B.dds",
                          "shadow_map\\energy_C.dds",
                          "diffuse_map\\weapons\\P_Missile_0_dif.dds",
                          "normal_map\\weapons\\P_Missile_0_nor.dds",
                          "specular_map\\weapons\\P_Missile_0_spe.dds",
                          "diffuse_map\\weapons\\P_Explosion_0_dif.dds",
                          "normal_map\\weapons\\P_Explosion_0_nor.dds",
                          "diffuse_map\\weapons\\U_Warp_0_dif.dds",
                          "normal_map\\weapons\\U_Warp_0_nor.dds",
                          "emissive_map\\particle\\explosion.dds",
                          "emissive_map\\particle\\weaponemission.dds"})
        s.push_back(t + f);
    // Crosses five surfaces with three maps, so a surface belongs here only if it has all three.
    // The same track's building has just a diffuse and a normal map and therefore stands in the
    // first table.
    for (const char* f : {"tunnel", "water", "road", "rock", "wall"})
        for (const char* map : {"diffuse_map", "normal_map", "specular_map"})
            s.push_back(t + map + "\\track_silence\\" + f + ".dds");
    // These names are listed for the emissive map alone, so the folder is fixed. The last letter
    // is part of the file name, as in Rez_Trestles_emiA.dds.
    for (const char* f : {"Rez_Trestles_emiA", "Rez_Trestles_emiB", "Rez_Trestles_emiC", "Rez_BigGlowWallsA",
                          "Rez_BigGlowWallsB", "Rez_BigGlowWallsC"})
        s.push_back(t + "emissive_map\\track_rez\\" + f + ".dds");
    // Only the emissive weapon maps fit one pattern. The others differ from weapon to weapon and
    // stand in the first table: the missile has a specular map there, the explosion and the warp
    // do not.
    for (const char* f :
         {"charge_B", "charge_C", "P_EMBurst_emi", "P_Primary_emi", "P_Missile_1_emi", "P_Shoxwave_emiA",
          "P_Shoxwave_emiB", "P_Shoxwave_emiC", "P_Explosion_1_emi", "U_Warp_1_emi", "U_DoubleD_emi",
          "U_AutoP_0_emi", "U_AutoP_1_emi", "P_Rail_emi", "ShieldInv_B", "ShieldInv_C"})
        s.push_back(t + "emissive_map\\weapons\\" + f + ".dds");
    // Both bikes share one file layout, which gives 12 paths each: four body maps and two sets of
    // four wheel maps. Another bike with that layout needs only its folder name here, but its
    // reflect_map file would have to go into the first table.
    for (const char* bike : {"bike_arvo", "bike_tesk"}) {
        // A std::string is needed because + cannot join a literal to a bare character pointer.
        const std::string b = bike;
        // The file name changes with the map folder (dm, nm, spec, em), so folder and name are
        // paired by hand instead of crossing two lists.
        for (const std::string& f : {"diffuse_map\\" + b + "\\dm", "normal_map\\" + b + "\\nm",
                                     "specular_map\\" + b + "\\spec", "emissive_map\\" + b + "\\em"})
            s.push_back(t + f + ".dds");
        // The second set of wheel maps has "blur" between the map name and the extension: wheeldm
        // becomes wheeldmblur.dds.
        for (const char* blur : {"", "blur"})
            for (const std::string& f :
                 {"diffuse_map\\" + b + "\\wheeldm", "normal_map\\" + b + "\\wheelnm",
                  "specular_map\\" + b + "\\wheelspec", "emissive_map\\" + b + "\\wheelem"})
                s.push_back(t + f + blur + ".dds");
    }
    const std::string sp = "drovane_res\\sprites\\";
    // Unlike in the first table, the extension is left out and added by the loop: "hud\\hud1"
    // becomes drovane_res\sprites\hud\hud1.dds.
    for (const char* f : {"hud\\hud1",
                          "hud\\Target_1",
                          "hud\\Target_2",
                          "hud\\Target_3",
                          "menu\\text_main",
                          "menu\\text_setting_test",
                          "menu\\text_slider",
                          "menu\\top_banner_highlight",
                          "menu\\upgrade0",
                          "menu\\upgrade1",
                          "menu\\upgrade2",
                          "menu\\upgrade3",
                          "menu\\upgrade_bottom",
                          "loading\\loadingscreen",
                          "menu\\controls_xbox",
                          "menu\\controls_keyboard",
                          "hud\\utility_0",
                          "hud\\utility_1",
                          "hud\\secondary_0",
                          "hud\\secondary_1",
                          "hud\\weapon_icon\\utility_shield",
                          "hud\\weapon_icon\\utility_autopilot",
                          "hud\\weapon_icon\\utility_doubledamage",
                          "hud\\weapon_icon\\utility_warp",
                          "hud\\weapon_icon\\secondary_missile",
                          "hud\\weapon_icon\\secondary_shoxwave",
                          "hud\\weapon_icon\\secondary_emburst",
                          "hud\\weapon_icon\\secondary_rail",
                          "hud\\scoreboard"})
        s.push_back(sp + f + ".dds");
    return s;
}

// The models the game loads: the cloud layer, the particles' bike hull, and the craft, pickups and
// weapons of the race presentation.
inline std::vector<std::string> GameModels() {
    std::vector<std::string> s;
    // Entries keep their extension, so the loop adds only the root folder. Three of them end in
    // bike.md5mesh, one for each craft and one for the particles, and only the folder tells them
    // apart.
    for (const char* model : {"clouds\\clouds.md5mesh",
                              "particle\\bike.md5mesh",
                              "bikes\\bike_arvo\\bike.md5mesh",
                              "bikes\\bike_tesk\\bike.md5mesh",
                              "bikes\\wheel.md5mesh",
                              "bikes\\engine_flame.md5mesh",
                              "bikes\\shadow.md5mesh",
                              "bikes\\shield.md5mesh",
                              "pickups\\weapon.md5mesh",
                              "pickups\\energy.md5mesh",
                              "pickups\\utility.md5mesh",
                              "weapons\\primary.md5mesh",
                              "weapons\\missile.md5mesh",
                              "weapons\\explosion.md5mesh",
                              "weapons\\shoxwave.md5mesh",
                              "weapons\\rail.md5mesh",
                              "weapons\\emburst.md5mesh",
                              "weapons\\warp.md5mesh",
                              "weapons\\lockon.md5mesh",
                              "weapons\\display_primary.md5mesh",
                              "weapons\\display_missile.md5mesh",
                              "weapons\\display_missile_trim.md5mesh",
                              "weapons\\display_shoxwave.md5mesh",
                              "weapons\\display_emburst.md5mesh",
                              "weapons\\display_rail.md5mesh",
                              "weapons\\display_utility.md5mesh",
                              "weapons\\display_extra.md5mesh",
                              "tracks\\track_menu\\showroom\\showroom_floor.md5mesh",
                              "tracks\\track_menu\\showroom\\showroom_box.md5mesh",
                              "tracks\\track_menu\\showroom\\showroom_ring.md5mesh",
                              "tracks\\track_menu\\showroom\\showroom_glow.md5mesh"})
        s.push_back(std::string("drovane_res\\md5mesh\\") + model);
    // All 31 entries are .md5mesh files, so a caller can treat them alike; the collision triangles
    // below share the root folder but have another format and stay out of this list.
    return s;
}

// The bike's collision triangles for the particles' hit burst.
inline const std::string kCollisionTriangles = "drovane_res\\md5mesh\\particle\\CTG.bin";
// The fonts lie under _res and not drovane_res, so a copy or check of the game's own folder alone
// does not reach them.
inline const std::vector<std::string> kFonts = {"_res\\fonts\\Ubuntu.ttf", "_res\\fonts\\Neuropol.ttf"};
// No function above returns this path, the two fonts or kCollisionTriangles. A caller that wants
// the whole content has to add these four to the 113 sounds, 162 textures and 31 models, which
// makes 310 files.
inline const std::string kLogoVideo = "drovane_res\\video\\KE2_Logo_480p.flv";

} // namespace gameassets
