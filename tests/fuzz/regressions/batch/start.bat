@echo off
echo.
echo Starting
ZENBETA.EXE -vsync GAME.ZIP
echo on
echo
