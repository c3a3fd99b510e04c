// The passages of the book's thirty sections, one per room; each is shown as written.
// Conventions: the text begins with two blanks, each paragraph is one line starting with two
// blanks, and the text ends with a line feed; the endings close with a blank line and "  THE END".
#pragma once

namespace content {

// Section 1 (about 2023 characters): start: before dawn a knock wakes the player, an agent on an
// anti-terror task force; a wrapped parcel stands at the door with an envelope, wire cutters and a
// box-knife
inline constexpr char kRoomText01[] =
    R"~(  The knock comes at ten to five: three hard raps on your door, then nothing. You are awake before the third one lands, lying very still in the dark of your apartment, listening. Nobody knocks on a fifth-floor door at this hour with good news, and in your line of work nobody knocks at all. The task force phones, or it sends a car.
  For six years you have served on the city's anti-terror task force. You have stood behind the tape while the bomb squad worked, and you have learned that the quiet ones are the ones to fear. The knock is not repeated. There are no footsteps on the landing, no voice, no whine of the elevator.
  You pull on yesterday's clothes, take the flashlight from the bedside drawer and go to the door without switching on a light. The peephole shows an empty corridor lit by the one weak bulb the landlord never replaces. You wait a full minute. Then you slide back the chain, turn the lock and open the door a hand's width.
  On the mat stands a parcel. It is a cardboard box about the size of a small suitcase, wrapped in brown paper and tied with string. There is no stamp, no postmark, no courier's label. A white envelope is taped flat to the top, and your name is typed across it in capitals. Beside the envelope, laid out neatly, are a pair of red-handled wire cutters and a box-knife with its blade drawn in.
  Someone has brought you a puzzle, and the tools to solve it with. You know exactly what the tools mean: whoever left this wants it opened, and wants you to be the one who opens it.
  You crouch beside it and play the flashlight over the paper. No wires show, no grease stains, no smell of almonds. The box does not tick, but that tells you nothing; nothing built in the last twenty years ticks. The bomb squad is forty minutes away at this time of night, and whoever knocked knew that too.
  You slip the cutters and the knife into your pocket. Then you look again at the envelope with your name on it. It may tell you what you are up against. Carefully, with two fingers, you begin to lift it from the box.
)~";

// Section 2 (about 1561 characters): under the foil: the explosive, the battery pack, the control
// board and a radio transmitter with a loop antenna; about three minutes left
inline constexpr char kRoomText02[] =
    R"~(  You leave the switches alone and work your fingertips under the edge of the foil. It peels back in stiff, crackling strips, and the device lies open in front of you like the works of a watch.
  Most of the box is taken up by the explosive itself: pale gray blocks, soft as putty, packed tight and bound with tape. A detonator is pushed into the nearest block, its leads running off into the tangle. To the left sits the battery pack, six cells taped together in a plastic housing, with a fat twisted bundle of wires coming out of it. In the middle lies a small green control board studded with chips, and from the back of the switch panel a row of thin wires runs down to it, two from each switch.
  In the far corner, glued to the side of the box, is something no one needs in a bomb meant for a single apartment: a radio transmitter in a small black case no bigger than a pack of cigarettes, with a loop antenna of copper wire coiled around the inside walls. A tiny green light on it glows steady. This is the voice the letter spoke of, the one the other bombs are waiting to hear.
  The display on the panel reads 3:04. About three minutes. Your hands are steady, which surprises you. You have the cutters, the box-knife and a dozen ways to be wrong. You could cut the switch wires to the control board, pair by pair, and stop the clock. You could smash the board itself. You could take a closer look at the battery pack first. The letter told you to leave the radio alone, but letters can lie. Or you could pick the whole thing up and get it out of the building.
)~";

// Section 3 (about 581 characters): the player gives up and runs for the stairs with less than a
// minute left
inline constexpr char kRoomText03[] =
    R"~(  It is a bluff. It has to be. Nobody could plant bombs all over the city and tie every one of them to a parcel on your doormat. You leave the box humming on the mat and run.
  You cannot see the display from the stairs, so you keep the count yourself, under your breath. Forty. On the third floor you miss a step and go down hard on one knee, and the count runs on without you while you get up, the bells loud in your ears. Thirty.
  From here it is not up to you, so this book has to ask. Be honest: how many times have you had to restart this story before reaching this page?
)~";

// Section 4 (about 679 characters): losing: cutting into the side of the box sets the bomb off
inline constexpr char kRoomText04[] =
    R"~(  You decide against the lid; lids are where bomb makers hide their traps. Instead you lay the box-knife against the side of the box, low down, and begin to cut a small square window through the cardboard, just big enough to shine the flashlight through.
  The blade goes in easily. It goes in too easily. On the second stroke you feel it snag on something fine and taut stretched just inside the wall, a hair-thin wire laced through the cardboard like a spider's web, and before you can stop your hand it parts.
  You never hear the explosion. A white light fills the corridor and the world, and then there is nothing at all. Whoever built the box expected curiosity, and lined its walls to meet it.
)~";

// Section 5 (about 583 characters): losing: cutting the detonator leads; a hidden second detonator
// fires
inline constexpr char kRoomText05[] =
    R"~(  Forget the bundle. The two thin wires that run straight to the detonator are the only ones that matter: no current to the detonator, no blast. You slip the cutters around both of them and squeeze.
  They part cleanly, and the detonator sits dead in its block. For one second you let yourself breathe.
  What you cannot see is the second detonator, buried deep beneath the gray blocks where no light reaches. The board was watching the first one all along, and the moment its leads went dead it sent the current down the other path. The charge goes off from the inside out.
)~";

// Section 6 (about 509 characters): losing: pressing the disarm switch
inline constexpr char kRoomText06[] =
    R"~(  DISARM. It is written there in plain letters, as if the builder had a conscience after all. You know better than to trust a label, but the seconds are draining away, and a switch that promises exactly what you want is hard to resist. You press it, hard, and hold it down.
  There is a tiny click, and the red numbers of the countdown vanish. In their place the display spells out a single word: GOODBYE. The builder had no conscience, only a sense of humor. The blast comes before you can even rise from your knees.
)~";

// Section 7 (about 484 characters): losing: the reset switch's wires are cut
inline constexpr char kRoomText07[] =
    R"~(  You choose the red pair. The reset switch is the one most likely to be tied to the timer, you reason; cut it off from the board, and nothing can tell the clock to run down. You close the cutters, and the wires part with a tiny snap. For the length of one breath the red numbers hold still.
  Then, without a flicker of warning, the display reads 0:00. The board reads a broken reset line as an order to finish the count at once. You have about half a second to admire the logic of it.
)~";

// Section 8 (about 981 characters): a closer look at the battery pack and its wires; a little over
// two minutes left
inline constexpr char kRoomText08[] =
    R"~(  You bend close over the battery pack with the flashlight in your teeth. Six cells are taped together in their housing, and out of it comes a fat bundle of twisted wires, red and black and green, bound so tight you cannot tell which wire goes where. Most of them seem to run to the control board. Two single wires, thinner than the rest, run straight from the pack to the detonator in the explosive. Another pair runs from the pack to the far corner and feeds the little radio transmitter.
  The display reads 2:12. A little over two minutes, and falling faster than seems fair.
  Everything this bomb does, it does with the power in that pack. Take the power away and the bomb is dead. The only question is how to do it without waking the rest. You could tear the whole bundle out of the housing in one go. You could cut just the two single wires to the detonator. You could cut the transmitter's power wires and silence the radio. Or you could leave the wires for now and take a proper look at the transmitter first.
)~";

// Section 9 (about 1734 characters): ending: the player escapes and the other bombs in the city
// stay silent
inline constexpr char kRoomText09[] =
    R"~(  The last flight, the hall, the front doors: they swing open at the first push, and the street is cold on your face as you run across it for the trees of the park. Your neighbors are there, huddled in their coats. You stop among them, gasping, and turn to look up at the fifth floor.
  You are still looking up when the building goes.
  Your windows burst outward in a fan of orange, and a heartbeat later the sound punches across the park and knocks you to your knees on the wet grass. Brick and glass shower the street. Smoke rolls up into the dawn, thick and black, and behind you someone is crying and someone else is laughing the helpless laugh of people who cannot believe they are alive.
  You get to your feet and turn to look at the city. East over the rooftops, north toward the towers, south toward the river. You wait for the other glows to rise, for the far-off thud of the others answering.
  Nothing. The city lies quiet under the paling sky, its streetlights going out one by one.
  Your phone rings. It is the duty officer, and her voice is not steady. Acting on your warning, the squads have already found two more parcels, one in the basement of a hospital, one under the stands of the train station, each with a small radio receiver wired to its detonator and tuned to a frequency that never carried the order. Both are being made safe as she speaks.
  You sit down on a park bench in yesterday's clothes and watch the fire trucks arrive. Your apartment is gone, and everything in it. But the box on your doormat died without being heard, and the city wakes this morning as it did yesterday, never knowing how close it came.

  THE END
)~";

// Section 10 (about 988 characters): the player decides to carry the bomb to the dumpsters across
// the park
inline constexpr char kRoomText10[] =
    R"~(  You cannot disarm what you do not understand, and you do not understand this. But you know what a blast does in a stairwell of brick and concrete, and what it does in the open air. Across the street, on the far side of the park, stand the big steel dumpsters where the block's trash is collected. They are thick-walled, they are empty at this hour, and there is nobody near them.
  If you can get the box down the stairs and across the grass in under three minutes, the steel will swallow most of the blast and the building will stand. You do not think about the radio, or about the letter's other bombs. One thing at a time.
  You fold the flaps of the box back over the open works, push the cutters into your pocket and kneel in front of it. You work your fingers under the corners of the base the way you would lift a heavy crate, bend your knees, keep your back straight, and take a breath.
  Five floors down. Across the road. Across the park. You set your jaw, and lift.
)~";

// Section 11 (about 475 characters): losing: pressing the reset switch
inline constexpr char kRoomText11[] =
    R"~(  Reset. If the clock can be reset, it can be set back to five minutes, and five more minutes would bring the bomb squad that much closer. You press the switch marked RESET and feel it click under your thumb.
  The display goes blank, then lights again, one segment at a time, the way any board does when it starts from the beginning. And every board runs its checks when it starts up. This one was built to check its detonator before anything else. The check passes.
)~";

// Section 12 (about 672 characters): the player turns the transmitter's tuning wheel to change its
// frequency
inline constexpr char kRoomText12[] =
    R"~(  You do not need to silence the voice, only to make sure nobody hears it. The other bombs are listening on one frequency, the one marked with the white scratch. Whoever built them had to pick one and stick to it. Move the transmitter off it, and its last word will go out to empty air.
  You set your fingertip against the little knurled wheel. It is stiff, and for a moment you fear it has been glued. Then it gives with a tiny gritty click, and you turn it slowly, click by click, away from the scratch, past the numbers on the scale, all the way around until it stops hard against its end. The green light flickers once, and you stop breathing. Then it glows steady again.
)~";

// Section 13 (about 997 characters): losing: tearing out the battery wires; a hidden second battery
// fires
inline constexpr char kRoomText13[] =
    R"~(  There is no time to trace a dozen wires one by one. You take the twisted bundle in your fist where it leaves the battery housing, brace your other hand against the box, and tear. The wires come away with a rip of solder and plastic, leaving a row of bare, empty terminals.
  The display goes dark. The hum stops. You sit back on your heels, and for two or three seconds the only sound is the fire bells, still ringing through the building. The clock is dead. The bomb is dead. You have done it, and your hands only start to shake now that it is over.
  Then, from deep between the gray blocks, a new light shows. It is small and amber, and it was not there before. You pry two blocks apart with shaking fingers and find a second battery, flat as a playing card, tucked beneath the explosive and wired to its own little switch. The builder expected someone to go for the obvious pack. The second battery was simply waiting for the first one to die.
  Its switch closes while you are still looking at it.
)~";

// Section 14 (about 649 characters): losing: smashing the control board
inline constexpr char kRoomText14[] =
    R"~(  The control board is the brain of the thing. Without it the timer is only a clock and the battery only a battery. You turn the box-knife around in your fist and bring the heavy end of the handle down on the green board with all your strength.
  The board cracks across, and chips skitter over the gray blocks. You raise the handle for a second blow. But a brain that expects to be attacked can be taught what to do when it is: the builder wired the detonator to fire the instant any track on that board was broken. From under the chips comes a single sharp tick, like a fingernail on glass, and the fifth floor comes apart around it.
)~";

// Section 15 (about 485 characters): losing: the on/off switch's wires are cut
inline constexpr char kRoomText15[] =
    R"~(  You take the yellow pair. Cut the on/off line and the board can be switched neither on nor off; it will simply sit there, frozen, or so you tell yourself. You set the cutters and squeeze, and even through the ringing of the bells you hear the snap.
  The board is not frozen. The display flickers between numbers and dashes, as if it cannot decide what it has been told, and then it decides. The transmitter's green light blinks once as it sends its last word, and the floor comes up to meet you.
)~";

// Section 16 (about 1018 characters): a closer look at the transmitter, its antenna and its tuning
// dial; about a minute left
inline constexpr char kRoomText16[] =
    R"~(  You leave the battery wires alone and lean over to the far corner of the box. The transmitter is a small black case glued to the cardboard. Two leads from the battery pack feed it power. Two more, thin and silver, run from its top to the loop antenna, a coil of copper wire laid around the inside walls of the box. On its face is a knurled tuning wheel with a scale of numbers beside it, and a white scratch marks the setting it has been turned to.
  When the charge goes, this box will shout its last word on that one frequency, and every bomb in the city tuned to it will answer. Stop the shout, or send it where no one is listening, and the others stay asleep.
  Or the letter is a bluff, a lie to keep you kneeling here while the seconds run out, and this is the only bomb there is.
  The display reads 1:03. About a minute. You can cut the antenna leads. You can turn the tuning wheel and change the frequency. Or you can decide that this box is the only danger, and run while you still can.
)~";

// Section 17 (about 2348 characters): the letter: lifting the envelope has started a five-minute
// countdown; the player raises the alarm and the building empties
inline constexpr char kRoomText17[] =
    R"~(  The tape lets go with a dry whisper, and as the envelope comes free something inside the box clicks. It is a small, clean sound, like a light switch in another room. Then a faint hum begins, so low that you feel it in your fingertips more than you hear it.
  You do not move. When nothing else happens, you tear the envelope open, still kneeling in the corridor, and unfold a single typed sheet.
  "Good morning, Agent. You have just started the clock. Lifting this envelope gave you five minutes, not one second more. This is not the only parcel I have delivered tonight. There are others in this city, in places where people are sleeping, and every one of them is listening by radio to the box at your feet. When it speaks, they answer. You have the tools. Leave the radio alone: touch it and you will not get your five minutes."
  You read it twice in the time it takes to draw one breath. Then you are moving. You run down the corridor, smash the glass of the fire alarm with the butt of the flashlight and hold the button down until the bells scream through every floor. You hammer on doors, shouting the one word that makes people move without asking questions. Old Mrs. Okafor from across the landing comes out in her bathrobe, and you steer her gently toward the stairs, and the young couple from next door after her.
  You call the task force as you go and give the duty officer the address, the floor and the words radio-linked devices, city-wide. She asks you to stay on the line; there is no time, and you hang up.
  Within a minute the stairwell is a river of feet going down. Through the landing window you see people spilling out onto the sidewalk and into the park across the street, looking up. The building is emptying. Yours is the only door still open.
  You go back to the parcel. The hum has not changed. Somewhere inside that box a clock is running, and so, if the letter is true, are clocks in other buildings across the city, waiting to hear from this one. Running down the stairs with your neighbors would save you. It would save no one else.
  You kneel beside the box with the cutters and the box-knife. The string comes away easily, and the brown paper is only folded, not glued. Beneath it is plain cardboard, its flaps sealed with brown tape. The light out here in the corridor is poor. You have perhaps four minutes left, and you must decide how to get inside.
)~";

// Section 18 (about 1824 characters): ending: the player escapes, but fires across the city show
// that the other bombs went off
inline constexpr char kRoomText18[] =
    R"~(  The fire door at the foot of the stairs, the one the janitor keeps threatening to chain shut, bursts open under your shoulder, and you are out in the cold street, running for the park where your neighbors stand in their coats and slippers. Someone shouts your name across the grass. You do not stop until you reach the trees.
  Behind you the building jumps. There is no other word for it. The fifth floor spits out its windows in a sheet of orange, and a moment later the sound arrives, a blow in the chest that knocks the breath out of you and sets every car alarm on the block wailing. Glass rains down onto the sidewalk you crossed a few seconds ago. Bricks follow it. Black smoke climbs over the roof.
  You are alive. Your neighbors are alive. For a few seconds that is all there is, and it feels like more than enough.
  Then Mrs. Okafor touches your arm and points, not at your building, but past it, over the rooftops to the east. A glow is rising there, low and red against the clouds. Beyond it, to the north, a second. A third blooms down by the river as you watch, and the sound of it rolls across the city a few seconds later, flat and far away, like a door slammed in another house.
  Your phone buzzes in your pocket. Then again. Then it does not stop. You do not need to answer it to know what the duty officer will say. The box on your doormat was not the only one. It was the one that gave the order, and you let it give it.
  You stand in the park with the others and watch the city burn in the first light. You saved one building and the people in it. Out there, in places where people were sleeping, the letter has kept its promise, and for the rest of your life you will wonder what would have happened if you had stayed one more minute with the little black box and its tuning wheel.

  THE END
)~";

// Section 19 (about 637 characters): losing: the cutters jam on the wires drawn together
inline constexpr char kRoomText19[] =
    R"~(  Guessing which pair is the right one would take time you do not have. You gather all six wires in one hand, draw them tight and fit them into the jaws of the cutters. Cut them all at once, and surely the board will have no time to notice which went first.
  You squeeze. The jaws bite into the bundle and stop. Six wires are too much for a small pair of cutters: the blades jam halfway, with some wires cut through, some bent, and some crushed together so that their bare cores touch. The display flickers wildly. You wrench at the handles, and the control board answers with one fat blue spark, which is all the answer it needs to give.
)~";

// Section 20 (about 785 characters): the bomb stays quiet after the retuning; the player runs for
// the stairs
inline constexpr char kRoomText20[] =
    R"~(  Nothing happens. The display keeps counting, the hum goes on, the green light glows, and the box does not go off in your face. Wherever the transmitter is shouting now, nobody is tuned in to listen.
  There is nothing more you can do here, and less than a minute left to do it in. You scramble to your feet and run for the stairs.
  Halfway down the second flight you nearly fall over a pink slipper that Mrs. Okafor lost on her way out. You kick it aside and jump the last steps of every flight after that, the bells ringing at every landing. Everything a person could do upstairs, you have done. The rest was settled somewhere else, and this book needs one answer to know how. Be honest: how many times have you had to restart this story before reaching this page?
)~";

// Section 21 (about 257 characters): the wires from the control board to the timer; which pair to
// cut
inline constexpr char kRoomText21[] =
    R"~(  You spread the thin wires with the point of the knife. Six run from the switch panel to the control board, each pair twisted together: red from the reset switch, yellow from on/off, blue from disarm. The clock is still falling. Which pair do you cut?
)~";

// Section 22 (about 640 characters): losing: lifting the box triggers a pressure switch
inline constexpr char kRoomText22[] =
    R"~(  The bulb in the corridor is too weak to work by, and the kitchen table has a good lamp over it. You slide your palms under the box, brace your knees and lift.
  It is heavier than you expected, and for a heartbeat it rises cleanly. Then, from somewhere in its base, comes a second click, sharper than the first. You know that sound from training films, and you know what it means: the box was sitting on its own trigger, and lifting it was the one move its builder counted on.
  You have time to understand exactly what you have done, and no time to set it down again. The box leaves your hands by itself, and takes the door, the walls and the night with it.
)~";

// Section 23 (about 1032 characters): ending: a jammed fire door delays the player, who dies as the
// building falls
inline constexpr char kRoomText23[] =
    R"~(  You reach the ground floor with twenty seconds to spare and throw your shoulder against the fire door that leads out to the street. It does not move.
  You hit it again. It gives an inch and stops dead. Through the gap you see the chain that someone, some janitor tired of kids sneaking in at night, has looped around the outside bar and padlocked. You have walked past this door a hundred times and never noticed it.
  You turn and run for the front entrance along the ground-floor hall, past the mailboxes, past the bulletin board with its faded flyers. You are ten steps short of the glass doors when the fifth floor lets go.
  The blast comes down through the building like a fist through wet paper. The ceiling bows, the walls lean in, and the floors above fold one onto the next. There is a roar too big to be a sound, then cold tile against your cheek, then the dark.
  Every reader starts this book with a little luck. Yours was spent, one restart at a time, long before you reached these stairs.

  THE END
)~";

// Section 24 (about 743 characters): losing: cutting the transmitter's power leads
inline constexpr char kRoomText24[] =
    R"~(  The letter said the other bombs are listening to this box by radio. Then silence the radio, and the city is safe whatever happens here. You reach past the battery pack to the pair of wires that runs from it to the transmitter in the corner, fit the cutters around them and squeeze.
  The green light on the transmitter goes out, and the box hums on as before. Then you hear a new sound, a thin, rising whine from the control board. The builder knew the radio was the part someone would try to kill. The board watches the battery pack and knows to the last drop how much power the transmitter draws from it; the instant that draw stopped, the board knew it had been touched. The letter did warn you. You will not get your five minutes.
)~";

// Section 25 (about 842 characters): under the wrapping: a countdown display and three switches
// marked reset, on/off and disarm
inline constexpr char kRoomText25[] =
    R"~(  You run the box-knife along the tape on the top flaps, holding the blade shallow so that it does not reach past the cardboard. The flaps fall open. Inside, the box is packed to the brim with something wrapped in silver foil, and set into the top of it, facing you like a dashboard, is a small black panel.
  A red display glows in the panel: 3:52. As you watch, it becomes 3:51, then 3:50. Below it are three push switches in a row, each with a neat label of white tape: RESET, ON/OFF, DISARM.
  It looks almost too easy, as if the builder wanted you to feel you were being offered a way out. The foil around the panel is crimped by hand, and where it lifts at one corner you glimpse colored wire beneath. You could press one of the switches. Or you could leave them alone and peel back the foil to see what they are really connected to.
)~";

// Section 26 (about 1456 characters): losing: jammed front doors hold the player up and the blast
// catches the player in the street
inline constexpr char kRoomText26[] =
    R"~(  You come down the last flight at a run and across the hall to the front entrance, the glass double doors that open onto the street. Beyond them you can see the park, gray in the first light, and the dark shapes of your neighbors under the trees.
  You hit the bar of the right-hand door. It does not open. You hit it again, harder, and the door shudders in its frame but holds: its lock has jammed, the way it jams every winter when the damp gets into it, the way you have told the landlord a dozen times.
  The left-hand door is bolted top and bottom. The top bolt slides. The bottom one is rusted into its socket, and you kneel and work at it with your fingers, then with the heel of your shoe, then with the end of the flashlight, while the bells ring on and on above you. You will never know how long you spent at that door; it feels like no time at all, and like the whole of your life.
  The bolt gives all at once. You are across the sidewalk and halfway over the street when the fifth floor goes. The blast lifts you off your feet and throws you forward like a handful of leaves. You do not feel yourself land. There is heat on your back, then a long, ringing quiet in which you lie on the wet asphalt and watch the sky above the park turn from gray to orange.
  Far away, across the city, nothing happens. No second glow, no third. The other bombs sleep on, waiting for an order that will never come. You do not live to hear that you were right.
)~";

// Section 27 (about 536 characters): losing: lifting the bomb triggers a pressure switch
inline constexpr char kRoomText27[] =
    R"~(  The box comes up off the mat an inch, then two. Under the gray blocks something snaps like a mousetrap, and you know the sound: a spring leaf in the floor of the box, pressed flat until now by the charge above it, has leapt up against its contact.
  The builder thought of this too. Anyone who could not disarm the thing would try to carry it away, and the first inch of carrying closes the circuit.
  The stairs, the park, the steel dumpsters: none of it will happen now. You are still holding the box when the light comes.
)~";

// Section 28 (about 1019 characters): the antenna leads are cut and the bomb stays quiet; the
// player runs for the stairs
inline constexpr char kRoomText28[] =
    R"~(  The letter called the radio the one thing to leave alone, so it matters. A voice needs a mouth: you find the two thin silver leads between its case and the copper loop of the antenna.
  You fit the cutters around the first one and squeeze. It parts with a tiny snap; the green light does not change. You cut the second.
  Nothing happens. The box hums on, the display keeps falling, and the transmitter glows on, ready to send its last word when the charge goes. But whatever it says now, it will say to the inside of a cardboard box.
  You cannot stop the bomb, but you have stopped what it was meant to start. You pocket the cutters and go.
  The stairwell throws the bells back at you from every wall. From the third-floor window you see the crowd in the park, every face turned up toward your floor. Five floors, a hall, a door, the street: it should be simple. This book distrusts that word. Be honest: how many times have you had to restart this story before reaching this page?
)~";

// Section 29 (about 480 characters): losing: the disarm switch's wires are cut
inline constexpr char kRoomText29[] =
    R"~(  Blue, then. If the disarm switch is the trap, as its label all but promises, cutting its wires should take the trap out of play. You slip the jaws of the cutters around the blue pair and squeeze.
  For a heartbeat the display keeps counting as if nothing has changed. The disarm line was the one that mattered, but not in the way you hoped: the board has held it closed from the moment the clock started, and it has been waiting ever since, patiently, for that one line to open. Now it has.
)~";

// Section 30 (about 539 characters): losing: pressing the on/off switch
inline constexpr char kRoomText30[] =
    R"~(  If the device has an on/off switch, the simplest answer may be the right one. It is what you would do with any other machine that had gotten out of hand. You put your thumb on the switch marked ON/OFF and press.
  The red numbers vanish, and the hum stops with them. For one long second the box is silent, and you let out the breath you have been holding. Then you remember the letter: when this box speaks, the others answer. Switching it off was how it was built to speak, and the silence lasts exactly as long as the order takes to go out.
)~";

} // namespace content
