"""Settings for a benchmark's run of the program: a ROM folder of empty
archives, the other folders and archives, and the settings file naming them."""
import os


def preset_program(work, config_home, archives):
    """Makes `work`/roms with `archives` empty archives, the snapshot and
    thumbnail folders and two empty archives, and writes the settings file
    under `config_home`. Returns the ROM folder."""
    roms = os.path.join(work, "roms")
    os.makedirs(roms)
    for i in range(archives):
        open(os.path.join(roms, f"game_{i:05d}.zip"), "wb").close()
    for d in ("snaps", "thumbs"):
        os.makedirs(os.path.join(work, d), exist_ok=True)
    for f in ("emu.zip", "bios.zip"):
        open(os.path.join(work, f), "wb").close()
    config = os.path.join(config_home, "zentrox-manager")
    os.makedirs(config)
    with open(os.path.join(config, "registry.reg"), "w") as f:
        f.write("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\K.V.B.\\Zentrox Manager]\n")
        for k, v in {"ZTzip": f"{work}/emu.zip", "BiosZip": f"{work}/bios.zip", "RomDir": roms,
                     "SnapShotDir": f"{work}/snaps/", "ThumbDir": f"{work}/thumbs/"}.items():
            f.write(f'"{k}"="{v}"\n')
    return roms
