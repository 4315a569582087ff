// The page's side of Form1, run as the page is read: binds the form's handlers
// to the controls of the page's markup, which is written from the window's
// description, and carries out what they answer. Nothing of the window is
// decided here. The program is read, compiled and started once the page has
// been read, while it is painted; a click that comes before it is answered
// once it has. Little is done before that paint: the controls are looked up
// when they are used.
'use strict';

// What the program's script takes up as it starts.
var Module = {};
{
    const made = id => document.getElementById(id);
    const root = () => document.querySelector('main');
    const names = key => root().dataset[key].split(' ');
    // Where the focus starts, as the form decides.
    const firstStop = () => made(root().dataset.focus);

    // The name the address that shares a calculation gives a box, the form's
    // own: ?Iam=120&Ua0=300&Uamin=30.
    const linkName = name => made(name).dataset.link;

    // The form takes the user's decimal separator, from the browser's
    // language. Intl is slow to start, so the form is made once the page has
    // been painted, or at the first click if that comes sooner.
    const separator = () => {
        const part = new Intl.NumberFormat(navigator.language).formatToParts(1.5).find(p => p.type === 'decimal');
        return part ? part.value : '.';
    };
    let started = false;
    const waiting = [];
    const whenStarted = task => started ? task() : waiting.push(task);
    let formMade = false;
    const theForm = () => {
        if (!formMade) {
            Module['ccall']('velmora_start', null, ['string'], [separator()]);
            formMade = true;
        }
    };
    // What the program answers, each answer one JSON text (bindings.cpp
    // says of each function what its members are).
    const answer = (name, ...texts) =>
        JSON.parse(Module['ccall'](name, 'string', texts.map(() => 'string'), texts));
    // The form's handlers, whose answers say whether the program ends
    // (end), whether the form starts over (startOver), the message, the
    // announcement, the control the focus goes to after the message (focus),
    // whether its text is then selected (select), and each caption's label,
    // text and the accessible name it gives the label (captions).
    const handler = name => (...texts) => {
        theForm();
        return answer(name, ...texts);
    };
    const calculate = handler('velmora_calculate');
    const exit = handler('velmora_exit');

    // A result's text measured as the page lays it out, in the label's face at
    // a font of `pixels` CSS pixels: its width and its baseline below the top
    // of its line, by a copy no one sees or hears.
    Module['measureResult'] = (name, pixels) => {
        let probe = made('fit-probe');
        if (!probe) {
            probe = document.createElement('span');
            probe.id = 'fit-probe';
            probe.setAttribute('aria-hidden', 'true');
            const baseline = document.createElement('span');
            baseline.style.cssText = 'display:inline-block;width:0;height:0';
            probe.append(document.createTextNode(''), baseline);
            document.body.append(probe);
        }
        const label = getComputedStyle(made(name));
        probe.style.fontFamily = label.fontFamily;
        probe.style.fontWeight = label.fontWeight;
        probe.style.fontSize = pixels + 'px';
        probe.firstChild.data = made(name).textContent;
        const range = document.createRange();
        range.selectNodeContents(probe.firstChild);
        const top = probe.getBoundingClientRect().top;
        return [range.getBoundingClientRect().width, probe.lastChild.getBoundingClientRect().top - top];
    };
    // Shows a result whole: as the label stands while it fits, else wider and
    // in a smaller font, on the same baseline (the form decides how).
    const restingStyle = {};
    const fitResult = name => {
        const label = made(name);
        if (!(name in restingStyle)) {
            restingStyle[name] = label.style.cssText;
        }
        const fit = answer('velmora_fit', name);
        label.style.cssText = restingStyle[name];
        if (fit) {
            label.style.width = fit.width + 'px';
            label.style.fontSize = fit.pixels + 'px';
            label.style.paddingTop = fit.offset + 'px';
        }
    };

    // A label's caption and its accessible name (none where empty).
    const setCaption = (name, text, accessibleName) => {
        made(name).textContent = text;
        if (accessibleName) {
            made(name).setAttribute('aria-label', accessibleName);
        } else {
            made(name).removeAttribute('aria-label');
        }
        fitResult(name);
    };
    // The captions as the markup has them, each kept when the form first sets it.
    const initial = {};
    let returnFocus = null;
    let focusBefore = null;
    let selectAfter = false;
    let sayAfter = '';
    let announcing = 0;
    // Emptied first, for as long as the form says, so that the same results
    // are announced again.
    const say = said => {
        const announcer = made('announce');
        announcer.textContent = '';
        clearTimeout(announcing);
        announcing = setTimeout(() => { announcer.textContent = said; }, Number(root().dataset.announceAfter));
    };
    const carryOut = response => {
        for (const caption of response.captions) {
            if (!(caption.label in initial)) {
                initial[caption.label] = [made(caption.label).textContent, made(caption.label).getAttribute('aria-label')];
            }
            setCaption(caption.label, caption.text, caption.name);
        }
        const announcer = made('announce');
        if (response.message) {
            // What an earlier Calculate announced is taken back, silently.
            clearTimeout(announcing);
            announcer.textContent = '';
            made('message-text').textContent = response.message;
            // Once it is closed the focus goes where the form says.
            focusBefore = document.activeElement;
            returnFocus = response.focus ? made(response.focus) : focusBefore;
            // Its text selected there, and the results the calculation did
            // set said, as the form says.
            selectAfter = response.select;
            sayAfter = response.announcement;
            made('message').showModal();
        } else if (response.announcement) {
            say(response.announcement);
        }
        if (response.startOver) {
            // The form as it started, as the form asks of a page's Exit.
            for (const box of root().querySelectorAll('input')) {
                box.value = box.defaultValue;
            }
            for (const name in initial) {
                setCaption(name, ...initial[name]);
            }
            clearTimeout(announcing);
            announcer.textContent = '';
            formMade = false;
            theForm();
            firstStop().focus();
        }
    };

    // After Calculate the results are in view, above the buttons where these
    // stay at the bottom of the view (the page's scroll padding keeps them
    // clear): the last first, then the first, which wins where the view is
    // too short for all three.
    // It is done again once the browser's own reaction to the key or click
    // is over: Firefox then scrolls a text box's caret back into view, from
    // the keys typed into it, and would take the results out again.
    const inView = (...shown) => {
        const scroll = () => shown.forEach(e => e.scrollIntoView({block: 'nearest', inline: 'nearest'}));
        scroll();
        requestAnimationFrame(() => setTimeout(scroll));
    };
    const showResults = () => {
        const shown = names('results').map(made);
        inView(shown[shown.length - 1], shown[0]);
    };
    // A box or button the focus goes to is in view whole, not only its caret
    // or its top edge (Firefox scrolls no further than that).
    // The first focus, put as the page is painted, moves nothing.
    let firstFocus = false;
    document.addEventListener('focusin', event => {
        if (!firstFocus && root().contains(event.target) && event.target !== root()) {
            inView(event.target);
        }
    });

    // What a shared link carries for a box: the number the form reads in
    // it, written with a point, so that the link means the same in every
    // language; a text with no number in it as it was typed.
    const linkText = text => answer('velmora_link_text', text);

    // Calculate with the boxes as they are now; the address then says what is
    // shown, in place (a file's address may refuse it: it is kept then).
    const address = query => {
        try {
            history.replaceState(history.state, '', location.pathname + query + location.hash);
        } catch (refused) {
            // the address stays as it was
        }
    };
    const pressCalculate = () => {
        const boxes = names('boxes');
        const texts = boxes.map(name => made(name).value);
        whenStarted(() => {
            const response = calculate(...texts);
            carryOut(response);
            if (!response.message) {
                showResults();
            }
            const query = new URLSearchParams();
            boxes.forEach((name, i) => query.set(linkName(name), linkText(texts[i])));
            address('?' + query);
        });
    };

    // Calculate and Exit, by mouse or key, wherever the page is; Exit also
    // takes the calculation out of the address.
    const press = id => {
        if (id && id === root().dataset.calculate) {
            pressCalculate();
        } else if (id && id === root().dataset.exit) {
            whenStarted(() => {
                carryOut(exit());
                address('');
            });
        }
    };
    document.addEventListener('click', event => press(event.target.id));
    // Enter in a box presses the button the form says it does there.
    document.addEventListener('keydown', event => {
        const presses = event.target.dataset ? event.target.dataset.enter : undefined;
        if (event.key === 'Enter' && !event.isComposing && !event.repeat && !event.altKey && !event.ctrlKey &&
            !event.metaKey && !event.shiftKey && presses && root().contains(event.target)) {
            event.preventDefault();
            press(presses);
        }
    });

    // The keyboard's copy menu: the menu key or Shift+F10 wherever the focus
    // is in the form (or on the page itself, where a press on a result leaves
    // it) opens the form's menu below the focused control, which copies a
    // result or all of them as one line. The results keep out of Tab's way,
    // as on the desktop; the menu is made only while it is open, so the page
    // at rest and its tab order are as they were. The focus goes into it, and
    // back where it was once an item is chosen or the menu is left by Esc or
    // Tab.
    const opensMenu = event => !event.repeat && !event.altKey && !event.ctrlKey && !event.metaKey &&
        (event.key === 'ContextMenu' ? !event.shiftKey : event.key === 'F10' && event.shiftKey);
    let copying = null;
    // What an item copies goes on the clipboard by a copy the page makes
    // itself, so that it needs no permission; any other copy is the browser's.
    document.addEventListener('copy', event => {
        if (copying !== null) {
            event.clipboardData.setData('text/plain', copying);
            event.preventDefault();
        }
    });
    const copy = text => {
        copying = text;
        try {
            document.execCommand('copy');
        } finally {
            copying = null;
        }
    };
    let menu = null;
    let menuFrom = null;
    const closeMenu = giveBack => {
        const from = menuFrom;
        const open = menu;
        menu = menuFrom = null;
        if (open) {
            if (giveBack && from && from.isConnected && from !== document.body) {
                from.focus({preventScroll: true});
            }
            open.remove();
        }
    };
    const openMenu = from => {
        const shown = names('results').map(name => made(name).textContent);
        menu = document.createElement('div');
        menu.id = 'copy-menu';
        menu.setAttribute('role', 'menu');
        answer('velmora_copy_menu', ...shown).forEach((choice, i) => {
            const item = document.createElement('div');
            item.id = 'copy-menu-' + (i + 1);
            item.setAttribute('role', 'menuitem');
            item.tabIndex = -1;
            item.textContent = choice.words;
            if (choice.enabled) {
                item.dataset.copied = choice.copied;
            } else {
                item.setAttribute('aria-disabled', 'true');
            }
            menu.append(item);
        });
        menuFrom = from;
        root().append(menu);
        // Below the control it was opened from (below the first result where
        // the focus is on no control), kept inside the view where it fits.
        const at = (root().contains(from) && from !== root() ? from : made(names('results')[0]))
            .getBoundingClientRect();
        const size = menu.getBoundingClientRect();
        const form = root().getBoundingClientRect();
        const left = Math.max(0, Math.min(at.left, document.documentElement.clientWidth - size.width));
        const top = at.bottom + size.height > innerHeight && at.top >= size.height ? at.top - size.height : at.bottom;
        menu.style.left = left - form.left + 'px';
        menu.style.top = top - form.top + 'px';
        menu.firstChild.focus({preventScroll: true});
        menu.scrollIntoView({block: 'nearest', inline: 'nearest'});
    };
    const choose = item => {
        if (item.dataset.copied !== undefined) {
            copy(item.dataset.copied);
            closeMenu(true);
        }
    };
    const menuKey = event => {
        const items = [...menu.children];
        const at = items.indexOf(document.activeElement);
        const moveTo = {ArrowDown: at + 1, ArrowUp: at - 1, Home: 0, End: items.length - 1}[event.key];
        if (moveTo !== undefined) {
            items[(moveTo + items.length) % items.length].focus();
        } else if ((event.key === 'Enter' || event.key === ' ') && at >= 0) {
            choose(items[at]);
        } else if (event.key === 'Escape' || event.key === 'Tab') {
            closeMenu(true);
        } else if (!opensMenu(event)) {
            return;
        }
        event.preventDefault();
        event.stopPropagation();
    };
    document.addEventListener('keydown', event => {
        if (menu && menu.contains(event.target)) {
            menuKey(event);
            return;
        }
        const from = document.activeElement;
        const inForm = from === null || from === document.body || root().contains(from);
        if (opensMenu(event) && inForm && !made('message').open) {
            event.preventDefault();
            whenStarted(() => {
                if (!menu && document.activeElement === from) {
                    openMenu(from);
                }
            });
        }
    });
    // The browser's own menu, which the same keys ask for, stays shut over it.
    document.addEventListener('contextmenu', event => {
        if (menu && menu.contains(event.target)) {
            event.preventDefault();
        }
    });
    document.addEventListener('click', event => {
        if (menu && menu.contains(event.target) && event.target.parentNode === menu) {
            choose(event.target);
        }
    });
    // Left for elsewhere, by the mouse or the browser, it closes where it is.
    document.addEventListener('focusout', event => {
        if (menu && menu.contains(event.target) && !menu.contains(event.relatedTarget)) {
            closeMenu(false);
        }
    });

    // A shared address: its values are put in the boxes as text, as if typed,
    // and calculated once the program has started.
    const linked = () => {
        const query = new URLSearchParams(location.search);
        const boxes = names('boxes').filter(name => query.has(linkName(name)));
        for (const name of boxes) {
            made(name).value = query.get(linkName(name));
        }
        if (boxes.length) {
            pressCalculate();
        }
    };

    // Filled from the address and focused just before the first paint, where
    // the page is laid out anyway.
    requestAnimationFrame(() => {
        linked();
        firstFocus = true;
        firstStop().focus({preventScroll: true});
        firstFocus = false;
        // The close event comes a moment after the dialog has gone, and the
        // browser may have given the focus back to where it was: it goes where
        // the form says only where nobody has put it elsewhere in the meantime.
        made('message').addEventListener('close', () => {
            const now = document.activeElement;
            const unplaced = now === null || now === document.body || now === focusBefore ||
                made('message').contains(now);
            if (unplaced && returnFocus && returnFocus.isConnected) {
                returnFocus.focus();
                if (selectAfter && returnFocus.select) {
                    returnFocus.select();
                }
            }
            if (sayAfter) {
                say(sayAfter);
            }
            returnFocus = focusBefore = null;
            selectAfter = false;
            sayAfter = '';
        });
    });

    // The program: its script stands as text in the page, and its WebAssembly
    // (gzipped: the less the page has to read, the sooner it is whole) as a
    // data URL. The script is run once the page has been read, as an inline
    // script that the page's policy admits by its hash; the WebAssembly is
    // then fetched, unpacked and compiled away from the page's thread while
    // the page is painted.
    Module['instantiateWasm'] = (imports, receive) => {
        fetch(made('program').dataset.wasm)
            .then(packed => new Response(packed.body.pipeThrough(new DecompressionStream('gzip'))).arrayBuffer())
            .then(bytes => WebAssembly.instantiate(bytes, imports))
            .then(result => receive(result.instance));
        return {};
    };
    document.addEventListener('DOMContentLoaded', () => setTimeout(() => {
        const program = document.createElement('script');
        program.textContent = made('program').textContent;
        document.body.append(program);
    }));
    Module['onRuntimeInitialized'] = () => {
        started = true;
        waiting.splice(0).forEach(task => task());
        // The form is made after the next paint, unless a click made it.
        requestAnimationFrame(() => setTimeout(theForm));
        performance.mark('velmora-started');
        // What the page's tests wait for.
        document.documentElement.dataset.ready = '';
    };

    // Installed and offline where served over HTTP; from a file it is the page alone.
    if (location.protocol !== 'file:') {
        addEventListener('load', () => {
            const manifest = document.createElement('link');
            manifest.rel = 'manifest';
            manifest.href = 'manifest.webmanifest';
            document.head.append(manifest);
            if ('serviceWorker' in navigator) {
                navigator.serviceWorker.register('sw.js', {updateViaCache: 'none'});
            }
        });
    }
}
