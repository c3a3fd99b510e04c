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
  For six years you have served on the city's anti-terror task force. You have stood behind the tape while the bomb squad worked, and the quiet ones, you have found, are the ones to fear. The knock is not repeated. There are no footsteps on the landing, no voice, no whine of the elevator.
  You pull on yesterday's clothes, take the flashlight from the bedside drawer and go to the door without switching on a light. The peephole shows an empty corridor lit by the one weak bulb the landlord never replaces. You wait a full minute. Then you slide back the chain, turn the lock and open the door a hand's width.
  On the mat stands a parcel. It is a cardboard box about the size of a small suitcase, wrapped in brown paper and tied with string. There is no stamp, no postmark, no courier's label. A white envelope is taped flat to the top, and your name is typed across it in capitals. Beside the envelope, laid out neatly, are a pair of red-handled wire cutters and a box-knife with its blade out.
  Tools like these are not left by accident. The parcel is meant to be opened, and you are meant to be the one who opens it.
  You kneel beside it and play the flashlight over the paper. No wires show, no grease stains, no smell of almonds. The box does not tick, but that tells you nothing; nothing built in the last twenty years ticks. The bomb squad is forty minutes away at this time of night, and whoever knocked knew that too.
  You fold the blade away and slip the cutters and the knife into your pocket. Then you look again at the envelope with your name on it. It may tell you what you are up against. Carefully, with two fingers, you begin to lift it from the box.
)~";

// Section 2 (about 1561 characters): under the foil: the explosive, the battery pack, the control
// board and a radio transmitter with a loop antenna; about three minutes left
inline constexpr char kRoomText02[] =
    R"~(  You leave the switches alone and work a thumbnail under the edge of the foil. It peels back in stiff, crackling strips, and the device lies open in front of you like the works of a watch.
  Most of the box is taken up by the explosive itself: pale gray blocks, stacked close and strapped with tape. A detonator, a slim metal tube, is pushed into the nearest block. To the left sits the battery pack, six cells taped together in a plastic housing, with a fat twisted bundle of wires coming out of it. In the middle is the control board, green and studded with chips, and from the back of the switch panel a row of thin wires runs down to it, two from each switch.
  In the far corner, glued to the side of the box, is something no one needs in a bomb meant for a single apartment: a radio transmitter in a black case no bigger than a pack of cigarettes, with a loop antenna of copper wire coiled around the inside walls. A tiny green pilot light burns on it. This is the voice the letter spoke of, the one the other bombs are waiting to hear.
  The display on the panel reads 3:04. Your hands are steady, which surprises you. You have the cutters, the box-knife and a dozen ways to be wrong. You could cut the switch wires where they run into the control board and stop the clock. You could smash the board itself. You could take a closer look at the battery pack first. The letter warned you off the radio, but letters can lie. Or you could pick the whole thing up and get it out of the building.
)~";

// Section 3 (about 581 characters): the player gives up and runs for the stairs with less than a
// minute left
inline constexpr char kRoomText03[] =
    R"~(  It is all talk. It has to be. Nobody could plant bombs all over the city and tie every one of them to a parcel on your doormat. You leave it humming there and run.
  You keep the count under your breath. Forty. On the third floor you miss a step and go down hard on one knee, and the count runs on while you get up. Thirty. Twenty on the last flight, and at the bottom waits the fire door, the one the janitor keeps threatening to chain shut.
  From here on your hands cannot help you; only the luck you have saved can. Be honest: how many times have you had to restart this story before reaching this page?
)~";

// Section 4 (about 679 characters): losing: cutting into the side of the box sets the bomb off
inline constexpr char kRoomText04[] =
    R"~(  You leave the taped flaps alone; the obvious way in is where bomb makers hide their traps. Instead you lay the box-knife against the side of the box, low down, and begin to cut a small square window through the cardboard, just big enough to shine the flashlight through.
  The blade goes in easily. It goes in too easily. On the second stroke you feel it snag on something fine and taut stretched just inside the wall, a hair-thin wire laced through the cardboard like a spider's web, and before you can stop your hand it parts.
  You never hear the explosion. A white light fills the corridor and the world, and then there is nothing at all. The flaps held only tape; the walls held the wire.
)~";

// Section 5 (about 583 characters): losing: cutting the detonator leads; a hidden second detonator
// fires
inline constexpr char kRoomText05[] =
    R"~(  Forget the bundle. The two thin wires between the board and the detonator are the only ones that matter: no current to the detonator, no blast. You close the cutters on both of them at once.
  They part cleanly, and the detonator sits dead in its block, its cut leads curling apart like whiskers.
  What you cannot see is the second detonator, buried deep beneath the gray blocks where no light reaches. To the board, two leads gone dead are a detonator that has failed, and it carries a spare. The current takes the other path, and the charge goes off from the inside out.
)~";

// Section 6 (about 509 characters): losing: pressing the disarm switch
inline constexpr char kRoomText06[] =
    R"~(  DISARM. It is written there in plain letters, as if the builder had a conscience after all. You know better than to trust a label, but the seconds are draining away, and a switch that offers exactly what you want is hard to resist. You press it, hard, and hold it down.
  The switch gives under your thumb, and the countdown is gone from the display. A single word is spelled out instead: GOODBYE. The builder had no conscience, only a sense of humor. The blast comes before you can even rise from your knees.
)~";

// Section 7 (about 484 characters): losing: the reset switch's wires are cut
inline constexpr char kRoomText07[] =
    R"~(  The reset switch must be the one tied to the timer: cut the red pair that joins it to the board, and nothing can tell the clock to run down. You close the cutters, and the red wires part under the blades.
  The display does not pause to think it over. Between one glance and the next it reads 0:00. The board takes a broken reset line as an order to finish the count at once, and it does exactly as it is told. You have about half a second to admire the logic of it.
)~";

// Section 8 (about 981 characters): a closer look at the battery pack and its wires; a little over
// two minutes left
inline constexpr char kRoomText08[] =
    R"~(  You bend close over the battery pack with the flashlight in your teeth. The fat bundle is red and black and green, bound so tight you cannot tell which wire goes where, and all of it runs into the control board, which hands that power on to the clock and the display. Two single wires, clear of the bundle, run from the board to the detonator; the board alone decides when current goes down them. One other pair leaves the pack itself and feeds the transmitter, and a single wire, the finest in the box, runs from the board to the transmitter: the line on which the board will tell it when to send.
  The clock has eaten most of a minute while you looked: 2:12 now, and falling faster than seems fair.
  Everything this bomb does, it does with the power in that pack. Take the power away and the bomb is only putty and wire, as long as the builder gave it no other source. That is the kind of if that better agents than you have died on, and the seconds are not waiting while you weigh it.
)~";

// Section 9 (about 1734 characters): ending: the player escapes and the other bombs in the city
// stay silent
inline constexpr char kRoomText09[] =
    R"~(  The right-hand door of the front entrance swings wide at the first push, and the cold air hits your face. You cross the street into the park at a dead run without looking back, and so the blast, when it comes, is only a shove between your shoulders and a roar that fills the sky, and behind you the long, glittering crash of windows coming down into the street.
  You stop in the middle of the wet grass and turn. Smoke boils out of a ragged hole high in the brick, and the floors below still stand. Then you look past the roof, out over the city. This is the moment the letter promised. You count the seconds in your head. Ten. Thirty. Sixty. A bus changes gear. A shop shutter rattles up. Far to the north the first sun strikes a high window and turns it gold. No smoke climbs over any other roof.
  By seven the park is full of squad cars. By noon the duty officer has told you the rest, on a bench beside you with two paper cups of coffee going cold between you. Every squad in the city went out at dawn, through every place where people sleep in numbers. They found two more parcels, one in the basement of a hospital, one under the stairs of a night shelter. Neither had a clock. Each had a small radio receiver wired to its detonator, still listening for an order that never reached it, when the squads carried it out into the daylight and made it safe. She tells it flatly, the way she reads out the morning's reports, and only at the very end does her voice catch.
  Your apartment is gone, and everything in it. You spend the afternoon in borrowed clothes, signing statements you do not read. Out in the streets the day goes on like any other, and the city never learns how close it came.

  THE END
)~";

// Section 10 (about 988 characters): the player decides to carry the bomb to the dumpsters in the
// alley by the park
inline constexpr char kRoomText10[] =
    R"~(  You cannot disarm what you do not understand, and you do not understand this. But you know what a blast does in a stairwell of brick and concrete, and what it does in the open air. Across the street, in the brick alley at the near corner of the park, stand the big steel dumpsters where the block's trash goes. They are thick-walled, and your neighbors have gathered under the trees at the far end, well out of reach.
  If you can get the box down the stairs and into that alley in under three minutes, the dumpsters will swallow most of the blast and the building will stand. You do not think about the radio, or about the letter's other bombs. One thing at a time.
  You fold the flaps of the box shut over the wiring, push the cutters into your pocket and bring one foot up under you, square in front of it. You take it by its bottom corners the way you would lift a heavy crate, keep your back straight, and take a breath.
  Four floors down. Across the road. Into the alley. You set your jaw, and lift.
)~";

// Section 11 (about 475 characters): losing: pressing the reset switch
inline constexpr char kRoomText11[] =
    R"~(  Reset. If the clock can be reset, it starts again from five minutes, and a minute won back is a minute closer to the bomb squad. You press the switch marked RESET and feel it click under your thumb.
  The display goes blank, then fills again, dot by dot and row by row, the way any board does when it starts from the beginning. And every board runs its checks when it starts up. This one was built to check its detonator before anything else. The check passes.
)~";

// Section 12 (about 672 characters): the player turns the transmitter's tuning wheel to change its
// frequency
inline constexpr char kRoomText12[] =
    R"~(  You do not need to silence the radio, only to retune it. The receivers in those other parcels were each set once, by hand, to match this case, and nobody will be turning them tonight; this wheel is the easiest thing in the box to change, and nothing else in it needs touching.
  You put the tip of one finger to its rim. It will not budge, and for a moment you fear it was locked on purpose. Then it gives with a gritty crunch, and you turn it slowly, notch by notch, away from the scratch and on around until it stops hard against its end. The green light flickers once, and you stop breathing. Then it shines on as if nothing had happened.
)~";

// Section 13 (about 997 characters): losing: tearing out the battery wires; a hidden second battery
// fires
inline constexpr char kRoomText13[] =
    R"~(  You know now where the bomb draws its strength from, and that is where you strike. You take the twisted bundle in your fist where it leaves the battery housing, brace your other hand against the box, and tear. The wires come away with a rip of solder and plastic, leaving a row of bare, empty terminals.
  The display goes dark. The hum stops. You sit back on your heels, and for two or three seconds the only sound is the fire bells, still ringing through the building. The clock is dead. You have done it, and your hands only start to shake now that it is over.
  Then, from deep between the gray blocks, a new light shows. It is small and amber, and it was not there before. You pry two blocks apart with clumsy fingers and find a second battery, flat as a playing card, tucked beneath the explosive and wired to its own little switch. The builder expected someone to go for the obvious pack. The second battery was simply waiting for the first one to die.
  Its switch closes while you are still looking at it.
)~";

// Section 14 (about 649 characters): losing: smashing the control board
inline constexpr char kRoomText14[] =
    R"~(  The control board is the brain of the thing. Without it the timer is only a clock and the battery only a battery. You turn the box-knife around in your fist and bring the heavy end of the handle down on the green board with all your strength.
  The board cracks across, and splinters of it skitter over the gray blocks. You raise the handle for a second blow. But a cracked board is not a dead one. The break has pressed two of its copper tracks together, and the current the board has been holding back from the detonator finds the short way through. A single sharp tick sounds under your hand, like a fingernail on glass, and the landing and everything on it is gone.
)~";

// Section 15 (about 485 characters): losing: the on/off switch's wires are cut
inline constexpr char kRoomText15[] =
    R"~(  You take the yellow pair. Cut the on/off line and the board can be switched neither on nor off; it will simply sit there, frozen, or so you tell yourself. The cutters bite, and even through the ringing of the bells you hear the snap.
  The board is not frozen. The display flickers between numbers and dashes, as if it cannot decide what it has been told, and then it decides. It gives the transmitter the word; the green light blinks once as the order goes, and the floor comes up to meet you.
)~";

// Section 16 (about 1018 characters): a closer look at the transmitter, its antenna and its tuning
// dial; about a minute left
inline constexpr char kRoomText16[] =
    R"~(  The battery wires can wait. You lean over the little black case. Up close there is more to it than the wires you traced from the pack: two more, thin and silver, run from the top of the case to the copper loop that circles the walls, and carry whatever it sends out of the box and across the city. On its face is a knurled tuning wheel with a scale of numbers beside it, and a white scratch marks the setting it has been turned to.
  Every bomb in the city tuned to that setting, in every cellar and attic where one waits, hangs on a single shout from this case and goes off the instant it hears one. Stop the shout, or send it where no one is listening, and the others stay asleep.
  Or the letter is a bluff, a lie to keep you kneeling here to the last, and this is the only bomb there is. Someone who hands out bombs before dawn owes you no truth.
  A glance back at the panel: 1:03. One minute, and a handful of seconds over: time enough to do one thing, and none at all to take it back.
)~";

// Section 17 (about 2348 characters): the letter: lifting the envelope has started a five-minute
// countdown; the player raises the alarm and the building empties
inline constexpr char kRoomText17[] =
    R"~(  The tape lets go with a dry whisper, and as the envelope comes free something inside the box clicks. It is a small, clean sound, like a light switch in another room. Then a faint hum begins, so low that you feel it in your fingertips more than you hear it.
  You do not move. When nothing else happens, you tear the envelope open, still kneeling in the corridor, and unfold a single typed sheet.
  "Good morning, Agent. You have just started the clock. Lifting this envelope gave you five minutes, not one second more. This is not the only parcel I have delivered tonight. There are others in this city, in places where people are sleeping, and every one of them is listening by radio to the box at your feet. When it speaks, they answer. You have the tools. Leave the radio alone: touch it and you will not get your five minutes."
  You read it twice without blinking. Then you are moving. Ten strides down the corridor to the fire alarm: you smash the glass with the butt of the flashlight, and the bells start screaming on every floor. You hammer on the doors nearest yours, shouting the one word that makes people move without asking questions. Old Mrs. Okafor from across the landing comes out in her bathrobe, and you point her toward the stairs, the young couple from next door at her heels.
  You call the task force on your way back and give the duty officer the address, the floor and the words "radio-linked devices, city-wide." She asks you to stay on the line; there is no time, and you hang up.
  Below you doors are banging open, floor after floor, and the stairwell fills with feet going down: a child crying, someone calling a name, a dog barking at the bells. Before long yours is the only apartment with anyone left in it.
  You go back to the parcel. The hum has not changed. Somewhere inside that box a clock is running. Out in the city, if the letter is true, other boxes with no clocks of their own lie in the dark, with nothing to do but wait for this one. Running down the stairs with your neighbors would save you. It would save no one else.
  You kneel at the box again with the cutters and the box-knife. The string comes away at a tug, and the brown paper is only folded, not glued. Beneath it is plain cardboard, its flaps sealed with brown tape. You have perhaps four minutes left, and you must decide how to get inside.
)~";

// Section 18 (about 1824 characters): ending: the player escapes, but fires across the city show
// that the other bombs went off
inline constexpr char kRoomText18[] =
    R"~(  The fire door at the foot of the stairs is not chained after all. The bar gives under your shoulder, the door slams back against the wall outside, and you are in the cold street with the bells behind you and your lungs burning. Still you run, across the road and onto the grass, toward the crowd in coats and slippers at the far end of the park.
  You are halfway there when the building jumps. There is no other word for it. The sound arrives a moment later, a blow in the chest that stops you dead and sets every car alarm on the block wailing. When you look back, your floor is a black gap with smoke pouring out of it, and glass is still falling onto the sidewalk you crossed a few seconds ago.
  You are alive. Your neighbors are alive; you find every face you know among the coats, and nobody is missing. For a few heartbeats that is all there is, and it feels like more than enough.
  Then the rest of the sound comes in from far off, flat and late: a dull thud from the east, another from down by the river. Over the rooftops two red glows already stand against the clouds. They went up together with your own floor, while your eyes were on your building. A phone rings in the crowd. Another. A man in pajamas answers his, listens, and sits down on the grass where he stands. Someone has a radio, and the voice on it is reading out street names, and it does not stop.
  The box you left upstairs was not the only one. It was the one that gave the order, and you let it give it.
  The sun comes up over a city that has only begun to learn its losses. You got the people in your building out, and only them. Out there, in places where people were sleeping, the letter has kept its promise, and for the rest of your life you will wonder what would have happened if you had spent that last minute on the radio and its tuning wheel.

  THE END
)~";

// Section 19 (about 637 characters): losing: the cutters jam on the wires drawn together
inline constexpr char kRoomText19[] =
    R"~(  Three pairs, three guesses, and only one of them can be right. You gather all six wires in one hand, draw them tight and fit them into the jaws of the cutters. Cut them all at once, and surely the board will have no time to notice which went first.
  You bear down on the handles. The jaws bite into the bundle and stop. Six wires are too much for a small pair of cutters: the blades jam halfway, with some wires cut through, some bent, and some crushed together so that their bare cores touch. The display flickers wildly. You wrench at the handles, and the control board replies with one fat blue spark, which is all it needs to say.
)~";

// Section 20 (about 785 characters): the bomb stays quiet after the retuning; the player runs for
// the stairs
inline constexpr char kRoomText20[] =
    R"~(  The box does not go off in your face. The display counts on as before. The transmitter will have its say at zero all the same, but on a channel that no receiver in the city can hear.
  Less than a minute shows on the display, and four floors lie between you and the street. You scramble to your feet and run for the stairs.
  On the flight that runs down to the fourth-floor landing, you nearly fall over a pink slipper that Mrs. Okafor lost on her way out. You kick it aside and take the rest of the stairs three at a time, bells hammering all the way down. Everything a person could do upstairs, you have done. What waits at the bottom was settled long ago, on the pages where you fell. Be honest: how many times have you had to restart this story before reaching this page?
)~";

// Section 21 (about 257 characters): the wires from the control board to the timer; which pair to
// cut
inline constexpr char kRoomText21[] =
    R"~(  You spread the thin wires with the point of the knife. Six run from the switch panel to the control board, each pair twisted together: red from the reset switch, yellow from on/off, blue from disarm. The numbers are still falling. Which pair do you cut?
)~";

// Section 22 (about 640 characters): losing: lifting the box triggers a pressure switch
inline constexpr char kRoomText22[] =
    R"~(  The kitchen table has a good lamp over it, and you want to see this thing properly before you open it. You get your palms under the box and start to rise with it.
  It is heavier than you expected. It has barely cleared the mat when, from low in its base, comes a second click, sharper than the first. You have heard that sound in training films, and you know what it means: the box was sitting on its own trigger, and you have just lifted it off.
  There is time to understand what you have done, and no time to set it down again. The box leaves your hands by itself, and takes the door, the walls and the night with it.
)~";

// Section 23 (about 1032 characters): ending: a jammed fire door delays the player, who dies as the
// building falls
inline constexpr char kRoomText23[] =
    R"~(  You reach the foot of the stairs with fifteen seconds to spare by your count and throw your shoulder against the fire door that leads out to the street. It gives an inch and stops dead. Through the gap you see a chain looped around the outside bar and padlocked. The janitor has kept his word at last, and he picked this night to do it.
  Ten, perhaps, by now. The front entrance is the length of the ground-floor hall away, past the mailboxes and the bulletin board with its faded flyers. You turn to run for it, and four floors above you your apartment blows apart.
  The stairwell brings the blast down to you. It comes as a roar and a wall of hot dust, and behind it the landings above shed their concrete, flight after flight, down the shaft of the stairs onto the spot where you stand. You get one arm over your head. There is a weight on your back, then cold tile against your cheek, then the dark.
  Every reader starts this book with a little luck. Yours was spent, one restart at a time, long before you reached these stairs.

  THE END
)~";

// Section 24 (about 743 characters): losing: cutting the transmitter's power leads
inline constexpr char kRoomText24[] =
    R"~(  The letter said the other bombs are listening to this box by radio. Then silence the radio, and the city is safe whatever happens here. You reach past the battery pack to the pair of wires that runs from it to the transmitter in the corner and snip them, one and then the other.
  The green light on the transmitter goes out, and the box hums on as before. Then you hear a new sound, a thin, rising whine from the control board. The board shares the pack with the radio, and it knows to the last drop how much power the transmitter draws; when that draw stops, it reads the silence as a stranger's hand inside the box. The numbers on the display begin to tumble. The letter did warn you. You will not get the last two minutes of your five.
)~";

// Section 25 (about 842 characters): under the wrapping: a countdown display and three switches
// marked reset, on/off and disarm
inline constexpr char kRoomText25[] =
    R"~(  You run the box-knife along the tape on the top flaps, holding the blade shallow so that it does not reach past the cardboard. The flaps fall open, and a faint warmth rises from inside. Within, the box is packed to the brim with something wrapped in silver foil, and set into the top of it, tilted up toward you, is a small black panel.
  A red display of tiny dots glows in the panel: 3:52. As you watch, it becomes 3:51, then 3:50. Under it are three push switches in a row, each with a neat label of white tape: RESET, ON/OFF, DISARM.
  It looks almost too easy, drawn up like a contract with the small print left off. The foil around the panel is crimped by hand, and where it lifts at one corner you glimpse colored wire beneath. A label is only a promise, and whatever keeps it, or breaks it, is wired up out of sight.
)~";

// Section 26 (about 1456 characters): losing: jammed front doors hold the player up and the blast
// catches the player in the street
inline constexpr char kRoomText26[] =
    R"~(  You come down the last flight at a run and across the hall to the front entrance, the glass double doors the whole building went out by a few minutes ago. Beyond them you can see the park, gray in the first light, and the dark shapes of your neighbors under the trees.
  The right-hand door swung shut behind the last of them, and its latch has caught, the way it catches whenever it rains. The bar goes down under your hands and the door stays where it is. You swing the flashlight at the pane and it bounces back: safety glass, with wire mesh inside, that takes a white star and no more.
  The left-hand door is bolted top and bottom into its steel frame. The top bolt slides. The bottom one is rusted into its socket, and you kneel and work at it with your fingers, then with the heel of your shoe, while the bells ring on and on above you.
  The bolt gives all at once. You are across the sidewalk and halfway over the street when the bomb goes. The blast flings you forward like a scrap of paper, and you lie on the wet asphalt in a long, ringing quiet and watch the sky above the park turn from gray to orange.
  Far away, out in the city, nothing happens. No word will ever reach the other bombs. You do not live to hear that you were right.
  Begin again if you like. But the count you gave on the stairs only ever grows, and these doors will stick for you every time you reach them. The city can still be saved, only not by anyone who lives to see it.
)~";

// Section 27 (about 536 characters): losing: lifting the bomb triggers a pressure switch
inline constexpr char kRoomText27[] =
    R"~(  The box comes up off the mat an inch, then two. Under the gray blocks something snaps like a mousetrap: a spring leaf in the floor of the box, held flat until now by the box's own weight on the mat, has leapt up against its contact.
  You had the whole way planned, flight by flight, down to the steel lids of the dumpsters. None of it will happen now, not one step of it. Two inches of carrying were all it ever needed to close the circuit, and you are still holding the box in both hands when the light comes.
)~";

// Section 28 (about 1019 characters): the antenna leads are cut and the bomb stays quiet; the
// player runs for the stairs
inline constexpr char kRoomText28[] =
    R"~(  Every order this box gives has to leave it by air. You do not touch the case itself, but put the cutters to the two leads of its antenna. The first one parts without a sound, and the green light does not so much as waver. You cut the second, and wait, the cutters still open in your hand.
  The box goes on humming to itself. The order is still in there, waiting for the display to reach zero, and the transmitter will give it on time. But whatever it says now, it will say to the inside of a cardboard box.
  You cannot stop this bomb, but it can take no other down with it now. You pocket the cutters and go.
  The stairwell throws the bells back at you from every wall. From the third-floor window you see the crowd in the park, every face lifted toward your floor. Two more floors, and only the front doors stand between you and the street. Whether they let you through depends on how you got here. Be honest: how many times have you had to restart this story before reaching this page?
)~";

// Section 29 (about 480 characters): losing: the disarm switch's wires are cut
inline constexpr char kRoomText29[] =
    R"~(  Blue, then. If the disarm switch is the trap, as a label that friendly must be, cutting its wires should take the trap out of play. You cut the blue pair close to the panel.
  The board notices before you have even lifted the cutters away from the wires. The disarm line was never the way out. The board has held it closed since the clock started, as it holds the other two, and it has been waiting ever since, patiently, for one of them to open. Now one has.
)~";

// Section 30 (about 539 characters): losing: pressing the on/off switch
inline constexpr char kRoomText30[] =
    R"~(  If the device has an on/off switch, the simplest answer may be the right one. It is what you would do with any machine that had gotten out of hand. You put your thumb on the switch marked ON/OFF and press.
  The red numbers vanish, and the hum stops with them. For one long second the box is silent, and you let out the breath you have been holding. Then you remember the letter, and what it said about the others. ON/OFF was never an off switch, only the cue to send, and the silence lasts exactly as long as the order takes to go out.
)~";

} // namespace content
